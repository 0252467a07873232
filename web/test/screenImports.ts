import { readdirSync, readFileSync } from 'node:fs';
import { join, posix, relative, sep } from 'node:path';

/** One import that leaves its screen's folder for another screen's. */
export interface CrossScreenImport {
  /** The importing file, relative to the screens folder. */
  file: string;
  /** The imported path as written. */
  imported: string;
  /** The screen folder it reaches into. */
  screen: string;
}

// Static and dynamic imports, re-exports, test mocks and style sheet imports: every way a file names another.
const RELATIVE_SPECIFIER = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+|\bvi\.mock\(\s*|@import\s+)(['"])(\.\.?\/[^'"\n]+)\1/g;
const SOURCE_FILE = /\.(ts|tsx|css)$/;

function filesUnder(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return filesUnder(path);
    return SOURCE_FILE.test(entry.name) ? [path] : [];
  });
}

function toPosix(path: string): string {
  return path.split(sep).join(posix.sep);
}

/** The screen folder a path under the screens folder belongs to; files at the top belong to none. */
function screenOf(pathInScreens: string): string | null {
  const parts = pathInScreens.split(posix.sep);
  return parts.length > 1 && parts[0] !== '..' ? parts[0] : null;
}

/**
 * The imports under `screensFolder` that reach into another screen's folder. Shared pieces live outside
 * the screens folder (shared/, design/, api/), so an import that leaves it is fine.
 */
export function crossScreenImports(screensFolder: string): CrossScreenImport[] {
  const found: CrossScreenImport[] = [];
  for (const path of filesUnder(screensFolder)) {
    const file = toPosix(relative(screensFolder, path));
    const own = screenOf(file);
    for (const match of readFileSync(path, 'utf8').matchAll(RELATIVE_SPECIFIER)) {
      const imported = match[2];
      const screen = screenOf(posix.normalize(posix.join(posix.dirname(file), imported)));
      if (screen !== null && screen !== own) found.push({ file, imported, screen });
    }
  }
  return found;
}

/** Files lying at the top of the screens folder instead of in a screen's own folder. */
export function loneScreenFiles(screensFolder: string): string[] {
  return readdirSync(screensFolder, { withFileTypes: true })
    .filter((entry) => entry.isFile() && SOURCE_FILE.test(entry.name))
    .map((entry) => entry.name);
}
