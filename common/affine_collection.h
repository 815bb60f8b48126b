// The typed affine operations a collection holds. ViewerState carries one collection and the
// frame hands it to the transform stage, so the record lives below both the viewer and the toolkit.
#pragma once

struct AffineEntry {
    float p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
    int type = 0; // 1..6; 0 marks an empty slot

    void set(int newType, float n0, float n1, float n2, float n3, float n4, float n5, float n6);
};

constexpr int kCollectionCapacity = 90;

struct AffineCollection {
    AffineEntry entries[kCollectionCapacity];
    int count = 0;

    void clear();
    void setEntry(int index, int type, float n0, float n1, float n2, float n3, float n4, float n5,
                  float n6);
};
