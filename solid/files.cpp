// STL and GLB bytes, written byte by byte in little-endian order whatever the machine's.
#include "solid/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/number_text.h"

namespace {

// Turns the parts of a solid into the bytes of a file held in memory. The number writers at the
// top fix the byte order for both formats. The STL path flattens the parts into one list and
// repeats the corners of each triangle; the GLB path keeps shared vertices and numbered triangles,
// gathering JSON text and binary data side by side and joining them at the end. Neither path
// checks the geometry: checkedSolidFile first counts triangles, then asks for a fault, and only
// then picks one of the two.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// The bits are copied, the value is not converted: 1.0f has the bits 0x3f800000 and goes out as 00
// 00 80 3f.
void putFloat(std::string& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(out, bits);
}

// The unit normal of a triangle, by the right hand from its corners; 0 for a triangle of no area.
void normalOf(Point3 a, Point3 b, Point3 c, float out[3]) {
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    // The cross product u x v points to the side from which a, b, c run counter-clockwise:
    // (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) {
        // Testing the length first avoids dividing by zero for a flat triangle; adding 0.0f turns
        // a component of -0 into +0.
        out[i] = l > 0 ? static_cast<float>(n[i] / l) + 0.0f : 0.0f;
    }
}

std::string number(float v) {
    char text[32];
    return std::string(text, appendFloat(text, v));
}

// glTF's names are JSON strings: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::string stlFile(const std::vector<SolidPart>& parts) {
    std::size_t count = 0;
    for (const SolidPart& part : parts) {
        count += part.mesh.triangleCount();
    }
    std::string out = "binary STL written by hypermeridian";
    // Pads the text with spaces, so that the triangle count starts at byte 80 as the format
    // demands.
    out.resize(80, ' ');
    // Twelve floats and two bytes make 50 bytes a triangle, after 80 of header and 4 of count: 12
    // triangles take 684 bytes.
    out.reserve(84 + 50 * count);
    put32(out, static_cast<std::uint32_t>(count));
    for (const SolidPart& part : parts) {
        const Mesh& m = part.mesh;
        for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const Point3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                         c = m.vertices[m.triangles[t + 2]];
            float n[3];
            normalOf(a, b, c, n);
            for (const float v : {n[0], n[1], n[2], a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}) {
                putFloat(out, v);
            }
            out.append(2, '\0'); // the attribute byte count
        }
    }
    return out;
}

std::string glbFile(const std::vector<SolidPart>& parts) {
    std::string binary, nodes, meshes, accessors, views;
    std::size_t kept = 0;
    // Appends one bufferView. Its number is simply its place in the list, so a part must add its
    // positions first and its indices second to match the numbers worked out below.
    const auto view = [&](std::size_t offset, std::size_t bytes, int target) {
        views += std::string(views.empty() ? "" : ",") +
                 "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(bytes) +
                 ",\"target\":" + std::to_string(target) + "}";
    };
    for (const SolidPart& part : parts) {
        const Mesh& m = part.mesh;
        // A skipped part does not advance `kept`, so the numbers of nodes, meshes and accessors
        // run without gaps.
        if (m.triangles.empty()) {
            continue;
        }
        // From these infinities the first vertex sets both bounds.
        float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
        const std::size_t positions = binary.size();
        for (const Point3& p : m.vertices) {
            const float v[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], v[i]);
                high[i] = std::max(high[i], v[i]);
                putFloat(binary, v[i]);
            }
        }
        const std::size_t indices = binary.size();
        // The indices count from the part's own first vertex, because each part has its own
        // position accessor; no base is added.
        for (const std::uint32_t i : m.triangles) {
            put32(binary, i);
        }
        const std::string n = std::to_string(kept);
        // Each kept part owns two accessors and two views under the same numbers: the third one
        // (kept = 2) has 4 for positions and 5 for indices.
        const std::string p = std::to_string(2 * kept), i = std::to_string(2 * kept + 1);
        view(positions, indices - positions, 34962);
        view(indices, binary.size() - indices, 34963);
        const std::string comma = kept == 0 ? "" : ",";
        accessors += comma + "{\"bufferView\":" + p +
                     ",\"componentType\":5126,\"count\":" + std::to_string(m.vertices.size()) +
                     ",\"type\":\"VEC3\",\"min\":[" + number(low[0]) + "," + number(low[1]) + "," +
                     number(low[2]) + "],\"max\":[" + number(high[0]) + "," + number(high[1]) +
                     "," + number(high[2]) + "]},{\"bufferView\":" + i +
                     ",\"componentType\":5125,\"count\":" + std::to_string(m.triangles.size()) +
                     ",\"type\":\"SCALAR\"}";
        meshes += comma + "{\"name\":" + jsonString(part.name) +
                  ",\"primitives\":[{\"attributes\":{\"POSITION\":" + p + "},\"indices\":" + i +
                  ",\"mode\":4}]}";
        nodes += comma + "{\"name\":" + jsonString(part.name) + ",\"mesh\":" + n + "}";
        ++kept;
    }
    std::string sceneNodes;
    for (std::size_t k = 0; k < kept; ++k) {
        sceneNodes += (k == 0 ? "" : ",") + std::to_string(k);
    }
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"hypermeridian\"},"
                       "\"scene\":0,\"scenes\":[{\"nodes\":[" +
                       sceneNodes + "]}]";
    // With no part kept, these lists and the buffer are left out, and so is the binary chunk
    // below.
    if (kept > 0) {
        json += ",\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],\"accessors\":[" +
                accessors + "],\"bufferViews\":[" + views +
                "],\"buffers\":[{\"byteLength\":" + std::to_string(binary.size()) + "}]";
    }
    json += "}";
    // GLB chunks have lengths in multiples of four. JSON is padded with spaces, which a parser
    // ignores: 61 bytes become 64. The sizes below must be taken after this.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    binary.resize((binary.size() + 3) / 4 * 4, '\0');
    std::string out = "glTF";
    put32(out, 2);
    // The total counts the 12-byte file header and the 8 bytes of length and type before each
    // chunk, besides the padded chunks.
    put32(out,
          static_cast<std::uint32_t>(12 + 8 + json.size() + (kept > 0 ? 8 + binary.size() : 0)));
    put32(out, static_cast<std::uint32_t>(json.size()));
    out += "JSON";
    out += json;
    if (kept > 0) {
        put32(out, static_cast<std::uint32_t>(binary.size()));
        // The length is given because the type ends in a zero byte, at which appending a plain C
        // string would stop.
        out.append("BIN\0", 4);
        out += binary;
    }
    return out;
}

CheckedSolidFile checkedSolidFile(const std::vector<SolidPart>& parts, bool stl) {
    CheckedSolidFile file;
    std::size_t triangles = 0;
    for (const SolidPart& part : parts) {
        triangles += part.mesh.triangleCount();
    }
    // An empty solid leaves `fault` at None and `bytes` empty, so a caller has to look at `empty`
    // as well as at the fault.
    if (triangles == 0) {
        file.empty = true;
        return file;
    }
    file.fault = partsFault(parts, file.part);
    if (file.fault == MeshFault::None) {
        file.bytes = stl ? stlFile(parts) : glbFile(parts);
    }
    return file;
}
