from typing import Any, Dict, Iterable, List, Optional, Sequence

FORMATS: tuple[str, ...]
MANIFEST: str

class Summary:
    converted: int
    skipped: int
    failed: int
    lost: int
    seconds: float
    manifest: str
    lost_paths: List[str]
    @property
    def total(self) -> int: ...

def convert(sources: Iterable[str], out_dir: str, *, format: str = ...,
            scheduler: Any = ..., force: bool = ..., encoding: Optional[str] = ...,
            width: Optional[int] = ..., dpi: Optional[float] = ...,
            files_per_task: Optional[int] = ..., task_bytes: int = ...,
            progress: Any = ...) -> Summary: ...
def convert_file(path: str, output: Optional[str], out_dir: str,
                 options: Dict[str, Any], previous: Optional[Dict[str, Any]] = ...,
                 taken: bool = ..., location: Optional[str] = ...) -> Dict[str, Any]: ...
def read_manifest(out_dir: str) -> Dict[str, Dict[str, Any]]: ...
def main(argv: Optional[Sequence[str]] = ...) -> int: ...
