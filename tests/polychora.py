"""Polytopes by name or diagram with their counts (vertices, edges, faces, cells) as the published
tables of uniform polychora give them: the rows that the program's and the module's tests make."""

# (name, diagram, vertices, edges, faces, cells); the four regular ones with the fewest vertices
# first, for the tests that want only small ones.
PUBLISHED = [
    ("five_cell", "5-cell", 5, 10, 10, 5),
    ("tesseract", "tesseract", 16, 32, 24, 8),
    ("sixteen_cell", "16-cell", 8, 24, 32, 16),
    ("twenty_four_cell", "24-cell", 24, 96, 96, 24),
    ("hundred_twenty_cell", "120-cell", 600, 1200, 720, 120),
    ("six_hundred_cell", "600-cell", 120, 720, 1200, 600),
    ("snub_24_cell", "snub 24-cell", 96, 432, 480, 144),
    ("grand_antiprism", "grand antiprism", 100, 500, 720, 320),
    ("tesseract_by_diagram", "x4o3o3o", 16, 32, 24, 8),
    ("snub_24_cell_by_diagram", "s3s4o3o", 96, 432, 480, 144),
    ("truncated_5_cell", "x3x3o3o", 20, 40, 30, 10),
    ("duoprism_5_6", "x5o x6o", 30, 60, 41, 11),
    ("dodecahedral_prism", "x x5o3o", 40, 80, 54, 14),
]
SMALL_REGULAR = PUBLISHED[:4]
