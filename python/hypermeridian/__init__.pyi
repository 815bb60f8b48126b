# Type hints of the hypermeridian package (python/module.cpp, __init__.py), for editors and type
# checkers; py.typed beside it says that the package carries them.
import os
from typing import Literal, Sequence, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
# Anything NumPy reads as an (N, 4) array of real numbers: an array of any real dtype, nested
# sequences of numbers.
_Points = npt.ArrayLike
_Vector = Union[Sequence[float], npt.ArrayLike]

__version__: str

class CollectionError(Exception):
    """A collection file that hypermeridian-affine would refuse (exit status 1)."""

    path: _Path
    console: str
    errno: int

class CollectionWarning(UserWarning):
    """An entry of a type other than 1 to 6 in a collection file that was read."""

class Entry:
    """One typed operation of a collection, as loaded."""

    @property
    def type(self) -> int: ...
    @property
    def parameters(self) -> tuple[float, float, float, float, float, float, float]: ...

class Collection:
    """An affine collection file as the loader read it; made by read_collection()."""

    @property
    def vector(self) -> npt.NDArray[np.float32]: ...
    @property
    def entries(self) -> list[Entry]: ...
    @property
    def path(self) -> _Path: ...
    @property
    def console(self) -> str: ...
    def matrix(self, step: float = 0.0) -> npt.NDArray[np.float32]: ...
    def map(self, points: _Points, step: float = 0.0) -> npt.NDArray[np.float32]: ...
    def __len__(self) -> int: ...

def read_collection(path: _Path, echo: bool = False) -> Collection: ...
def hypermeridian_points() -> npt.NDArray[np.float32]: ...
def project(points: _Points, vector: _Vector) -> npt.NDArray[np.float32]: ...
def perspective(points: _Points, distance: float) -> npt.NDArray[np.float32]: ...
def stereographic(points: _Points) -> npt.NDArray[np.float32]: ...
def net_faces(angle: float, figure: str = "net", inset: bool = False) -> npt.NDArray[np.float64]: ...
def unit_sphere(points: _Points) -> npt.NDArray[np.float32]: ...
def arcs(vertices: _Points, faces: Sequence[Sequence[int]], n: int) -> npt.NDArray[np.float32]: ...

class Section:
    """A cross-section of a polytope, made by slice()."""

    @property
    def vertices(self) -> npt.NDArray[np.float32]: ...
    @property
    def edges(self) -> npt.NDArray[np.int64]: ...
    @property
    def faces(self) -> list[npt.NDArray[np.int64]]: ...
    @property
    def convex(self) -> bool: ...

def slice(vertices: _Points, faces: Sequence[Sequence[int]], normal: _Vector,
          offset: float) -> Section: ...

class Page:
    """A program's web page as a notebook shows it, in an iframe's srcdoc."""

    path: str
    html: str
    width: Union[int, str]
    height: Union[int, str]
    def __init__(self, path: str, width: Union[int, str] = "100%", height: Union[int, str] = 760) -> None: ...
    def _repr_html_(self) -> str: ...

def show(program: Literal["viewer", "net"] = "viewer", width: Union[int, str] = "100%",
         height: Union[int, str] = 760) -> Page: ...
