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

/** One series of a chart, as `pictool data` gives it. */
export interface ChartSeries {
  /** From the legend, or null. */
  name: string | null;
  /** In the numbers the Y axis shows (a pie: the shares, 0 to 1); null where not drawn. */
  values: (number | null)[];
  /** Each point's X, for XY charts only. */
  x?: (number | null)[];
  /** "#rrggbb". */
  color: string;
  /** "square", "diamond", "triangle", "triangle-down", "plus", "cross", when drawn. */
  marker?: string;
}

/** A chart's data read back from its drawing (docs/chart-data.md of the project). */
export interface ChartData {
  schema: 'rorar-chart-data/1';
  kind: 'bar' | 'stacked-bar' | 'line' | 'xy' | 'pie' | 'hlco' | 'unknown';
  title: string[];
  x_title: string[];
  y_title: string[];
  /** 1000 for "(Thousands)", and so on; else 1. */
  y_multiplier: number;
  x_multiplier: number;
  /** The X labels as written; null where none is written. */
  categories: (string | null)[];
  series: ChartSeries[];
  /** One drawing unit of the axis in its numbers; `y` null for a pie. */
  resolution: { y: number | null; x?: number };
  y_range?: [number, number];
  x_range?: [number, number];
  /** What could not be read, and why. */
  notes: string[];
  /** The chart in words, for a text alternative. */
  description: string;
  [member: string]: unknown;
}

/** A file that was read: its picture as a shape list (or, asked for, as SVG). */
export interface PicPicture {
  ok: true;
  info: PicInfo;
  /** The picture's shape list, for draw() (not with `svg: true`). */
  shapes?: ArrayBuffer;
  /** The texts of the picture, in drawing order (not with `svg: true`). */
  texts?: string[];
  /** The chart's data and description, null for a picture that is no chart (not with `svg: true`). */
  data?: ChartData | null;
  /** The picture as SVG, byte for byte pictool's (with `svg: true` only). */
  svg?: string;
  /** Present when the picture ends early: how far it was drawn. */
  warning?: string;
}

/** A file that was refused, and why. */
export interface PicRefusal {
  ok: false;
  /** Why, in pictool's words ("not a Lotus PIC file", "the file is empty", ...). */
  error: string;
  info: PicInfo;
}

/** The reading of one file: narrow it on `ok`. */
export type PicResult = PicPicture | PicRefusal;
/** The reading asked for as a shape list (the default). */
export type PicDrawing = (PicPicture & {
  shapes: ArrayBuffer; texts: string[]; data: ChartData | null; svg?: undefined;
}) | PicRefusal;
/** The reading asked for as SVG. */
export type PicSvg = (PicPicture & {
  svg: string; shapes?: undefined; texts?: undefined; data?: undefined;
}) | PicRefusal;

export type PicBytes = Uint8Array | ArrayBuffer | ArrayBufferView;

export interface ReadOptions {
  /** The SVG in place of the shape list. */
  svg?: boolean;
}

export interface PicReader {
  /** Reads one file's bytes; never throws for a bad file (see `ok`). */
  read(bytes: PicBytes, options?: { svg?: false }): PicDrawing;
  read(bytes: PicBytes, options: { svg: true }): PicSvg;
}

/** A reader of its own: an instance of the WebAssembly module. */
export function createReader(): Promise<PicReader>;

/** Reads one file's bytes, or a Blob or File, with a reader that the package keeps. */
export function readPic(input: PicBytes | Blob, options?: { svg?: false }): Promise<PicDrawing>;
export function readPic(input: PicBytes | Blob, options: { svg: true }): Promise<PicSvg>;

/** Where a page's point (x, y) lands on the canvas: (ax x + e, ay y + f), in its pixels. */
export interface DrawView {
  ax: number;
  ay: number;
  e: number;
  f: number;
  /** Only this part of the canvas, [x0, y0, x1, y1], is drawn. */
  clip?: [number, number, number, number];
}

export interface DrawOptions {
  /** Where the picture goes; by default fitted into the canvas, centred. */
  view?: DrawView;
  /** Asked between slices of the drawing: true stops it. */
  stopped?: () => boolean;
  /** Told how far the drawing got, 0 to 1. */
  progress?: (fraction: number) => void;
  /** How long a slice runs before the thread is given back (ms, default 40). */
  sliceMs?: number;
}

/** Draws a shape list onto a canvas; false when `stopped` ended it. */
export function draw(shapes: ArrayBuffer, canvas: OffscreenCanvas | HTMLCanvasElement,
  options?: DrawOptions): Promise<boolean>;
