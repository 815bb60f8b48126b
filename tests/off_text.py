"""An OFF reader of the tests' own, written apart from the program's: the vertices, faces and
edge count of an OFF text (3-D) or a 4OFF text (4-D), for the command-line tool's tests to read
back what the program wrote."""


def read_off(text, magic="OFF", dimension=3):
    words = text.split()
    if not words or words[0] != magic:
        raise AssertionError("not a %s file: %r" % (magic, words[0] if words else ""))
    nv, nf, ne = (int(w) for w in words[1:4])
    at = 4
    vertices = []
    for _ in range(nv):
        vertices.append(tuple(float(w) for w in words[at:at + dimension]))
        at += dimension
    faces = []
    for _ in range(nf):
        n = int(words[at])
        faces.append(tuple(int(w) for w in words[at + 1:at + 1 + n]))
        at += 1 + n
    if at != len(words):
        raise AssertionError("words after the last face")
    return vertices, faces, ne
