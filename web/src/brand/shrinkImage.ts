const SHRINKABLE_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp']);
/** Below this size a picture that needs no scaling is sent as it is. */
const SMALL_ENOUGH_BYTES = 600_000;
const JPEG_QUALITY = 0.85;
const PICTURE_EXTENSION = /\.(png|jpe?g|webp)$/i;

function encode(canvas: HTMLCanvasElement, type: string): Promise<Blob | null> {
  return new Promise((resolve) => canvas.toBlob(resolve, type, type === 'image/jpeg' ? JPEG_QUALITY : undefined));
}

async function shrunk(file: File, longestEdge: number): Promise<File> {
  if (!SHRINKABLE_TYPES.has(file.type) || typeof createImageBitmap !== 'function') return file;
  const bitmap = await createImageBitmap(file);
  try {
    const ratio = Math.min(1, longestEdge / Math.max(bitmap.width, bitmap.height));
    if (ratio === 1 && (file.type === 'image/png' || file.size < SMALL_ENOUGH_BYTES)) return file;
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(bitmap.width * ratio));
    canvas.height = Math.max(1, Math.round(bitmap.height * ratio));
    const context = canvas.getContext('2d');
    if (!context) return file;
    context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    const type = file.type === 'image/png' ? 'image/png' : 'image/jpeg';
    const blob = await encode(canvas, type);
    if (!blob || blob.size >= file.size) return file;
    const name = file.name.replace(PICTURE_EXTENSION, type === 'image/png' ? '.png' : '.jpg');
    return new File([blob], name, { type });
  } finally {
    bitmap.close();
  }
}

/**
 * The file to upload for a chosen picture: scaled down to the longest edge allowed and re-encoded when
 * that makes it smaller. Never fails: on any problem the chosen file is sent as it is.
 */
export async function shrinkImage(file: File, longestEdge = 2048): Promise<File> {
  try {
    return await shrunk(file, longestEdge);
  } catch {
    return file;
  }
}
