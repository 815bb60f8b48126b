// Affine collection slots: writing and clearing entries; the meaning of each type is applied by
// the figure transform.
#include "common/affine_collection.h"

void AffineEntry::set(int newType, float n0, float n1, float n2, float n3, float n4, float n5,
                      float n6) {
    type = newType;
    p0 = n0;
    p1 = n1;
    p2 = n2;
    p3 = n3;
    p4 = n4;
    p5 = n5;
    p6 = n6;
}

void AffineCollection::clear() {
    count = 0;
    for (AffineEntry& entry : entries) {
        entry.set(0, 0, 0, 0, 0, 0, 0, 0);
    }
}

void AffineCollection::setEntry(int index, int type, float n0, float n1, float n2, float n3,
                                float n4, float n5, float n6) {
    entries[index].set(type, n0, n1, n2, n3, n4, n5, n6);
}
