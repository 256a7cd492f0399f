// lotus-pic-reader: Lotus 1-2-3 chart files (.pic) read with WebAssembly.

/** The facts of `pictool info --json` that the bytes alone give. */
export interface PicInfo {
  schema: 'pictool-info/1';
  /** "complete", "incomplete" or "not-pic". */
  verdict: string;
  /** The file's size in bytes. */
  size: number;
  /** Always null: the package does not hash the bytes. */
  sha256: null;
  /** Whether the file starts with the PIC header. */
  signature: boolean;
  format: string | null;
  pronom: string | null;
  counts: { lines: number; polygons: number; texts: number; colourChanges: number };
  /** The drawing's extent in frame units, or null when nothing is drawn. */
  bounds: { left: number; bottom: number; right: number; top: number } | null;
  /** The reason of a refusal, as pictool gives it, or null. */
  error: string | null;
  /** How the picture ended, in `pictool info`'s words. */
  ended: string;
  /** The picture's frame in its own units. */
  frame: { left: number; top: number; right: number; bottom: number };
  [member: string]: unknown;
}

export interface PicResult {
  /** pictool's exit status for the file: 0 read, 1 refused, 2 unreadable. */
  status: 0 | 1 | 2;
  /** Why the file was refused (status 1 or 2), else "". */
  message: string;
  info: PicInfo;
  /** The picture as SVG, byte for byte pictool's (status 0 only). */
  svg?: string;
  /** pictool's warning of a picture that ends early, else "" (status 0 only). */
  warning?: string;
  /** The texts of the picture, in drawing order (status 0 only). */
  texts?: string[];
}

export type PicBytes = Uint8Array | ArrayBuffer | ArrayBufferView;

export interface PicReader {
  /** Reads one file's bytes; never throws for a bad file (see `status`). */
  read(bytes: PicBytes): PicResult;
}

/** A reader of its own: an instance of the WebAssembly module. */
export function createReader(): Promise<PicReader>;

/** Reads one file's bytes with a reader that the package keeps. */
export function readPic(bytes: PicBytes): Promise<PicResult>;
