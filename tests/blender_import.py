"""Run by Blender (blender -b --factory-startup --python blender_import.py -- FILE.glb): imports
the glTF file with Blender's own importer into an empty scene and prints one line of JSON after
the word "imported:", each mesh object's name with its vertex and face counts and whether every
edge of it has exactly two faces (manifold and closed, as Blender's mesh counts them)."""

import json
import sys

import numpy

# Blender 3.4's importer still uses numpy.bool, which NumPy 1.24 (Debian 12's) dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

import bmesh  # noqa: E402 (Blender's modules, after the shim)
import bpy  # noqa: E402

path = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=path)
objects = []
for obj in sorted(bpy.context.scene.objects, key=lambda o: o.name):
    if obj.type != "MESH":
        continue
    mesh = bmesh.new()
    mesh.from_mesh(obj.data)
    objects.append({"name": obj.name, "vertices": len(mesh.verts), "faces": len(mesh.faces),
                    "closed": all(len(e.link_faces) == 2 for e in mesh.edges)})
    mesh.free()
print("imported: " + json.dumps(objects))
sys.stdout.flush()
