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


def read_off_cells(text):
    """A 4OFF text with its cells: its counts line has four numbers, and after the faces each
    cell is its face count and face numbers. (vertices, faces, edge count, cells)."""
    words = text.split()
    if not words or words[0] != "4OFF":
        raise AssertionError("not a 4OFF file: %r" % (words[0] if words else ""))
    nv, nf, ne, nc = (int(w) for w in words[1:5])
    at = 5
    vertices = []
    for _ in range(nv):
        vertices.append(tuple(float(w) for w in words[at:at + 4]))
        at += 4
    faces, cells = [], []
    for group, count in ((faces, nf), (cells, nc)):
        for _ in range(count):
            n = int(words[at])
            group.append(tuple(int(w) for w in words[at + 1:at + 1 + n]))
            at += 1 + n
    if at != len(words):
        raise AssertionError("words after the last cell")
    return vertices, faces, ne, cells
