// The figure transform: this is where the collection's operation types get their meaning.
#include "affine/figure.h"

#include "affine/point_map.h"

// Composes a collection's entries into one matrix and maps the points in use of a figure by it.
// transformFigure runs composeCollection first and hands the result to Figure::transformed, which
// builds a new figure group by group and leaves its source unchanged. The matrix is built once, so
// the work per point does not grow with the number of entries.
void PointGroup::copyTrailing(const PointGroup& other) {
    for (int i = 0; i < 3; ++i) {
        trailing[i] = other.trailing[i];
    }
}

void Figure::copyGroupTrailing(int index, const PointGroup& group) {
    groups[index].copyTrailing(group);
}

Figure Figure::transformed(AffineTransform transform) const {
    const PointMap map(transform.total);
    Figure result;
    result.groupCount = groupCount;
    result.extra = extra;
    // groupCount must not exceed kFigureCapacity, as no index is checked here.
    for (int g = 0; g < groupCount; ++g) {
        result.copyGroupTrailing(g, groups[g]);
        const PointGroup& source = groups[g];
        PointGroup& target = result.groups[g];
        target.pointCount = source.pointCount;
        // The column-1 rows of total x column, summed exactly as the full product would.
        map.mapPoints(source.points, target.points, source.pointCount);
    }
    return result;
}

AffineTransform composeCollection(const AffineCollection& collection, float stepValue) {
    AffineTransform t;
    t.reset();
    for (int index = 0; index < collection.count; ++index) {
        const AffineEntry& e = collection.entries[index];
        switch (e.type) {
        case 1:
            t.scaleScaled(e.p0, e.p1, e.p2, e.p3, e.p4);
            break;
        case 2:
            t.translateScaled(e.p0, e.p1, e.p2, e.p3, e.p4);
            break;
        case 3:
            t.rotate(e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6);
            break;
        case 4: {
            // With step 0.5 and p0 2, k is 2.5 here, where type 5 would get 1.
            const float k = stepValue + e.p0; // a sum, unlike types 5 and 6
            t.scaleScaled(k, e.p1, e.p2, e.p3, e.p4);
            break;
        }
        case 5: {
            const float k = stepValue * e.p0;
            t.translateScaled(k, e.p1, e.p2, e.p3, e.p4);
            break;
        }
        case 6: {
            // k is an angle in radians, as the loader converts p0 from degrees: 90 degrees at step
            // 0.5 gives about 0.785.
            const float k = stepValue * e.p0;
            t.rotateScaled(k, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6);
            break;
        }
        // An unknown type changes nothing, and the entries after it still apply.
        default:
            break;
        }
    }
    return t;
}

Figure transformFigure(Figure figure, AffineCollection collection, float stepValue) {
    const AffineTransform t = composeCollection(collection, stepValue);
    t.total.print("Matrix of Affine");
    return figure.transformed(t);
}
