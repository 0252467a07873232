import { readdirSync, readFileSync } from 'node:fs';
import { join, posix, relative, sep } from 'node:path';
import { transform, type Selector, type SelectorComponent } from 'lightningcss';

/** One way a screen's style sheet reaches past its own screen. */
export interface StyleProblem {
  /** The sheet, relative to the source folder. */
  sheet: string;
  /** The line of the rule, counted from 1. */
  line: number;
  problem: string;
}

interface StyleRuleAt {
  line: number;
  selectors: Selector[];
}

interface Sheet {
  path: string;
  /** The screen whose folder holds the sheet; null for the shared sheets. */
  screen: string | null;
  rules: StyleRuleAt[];
  keyframes: { line: number; name: string }[];
}

function sheetsUnder(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sheetsUnder(path);
    return entry.name.endsWith('.css') ? [path] : [];
  });
}

/** Reads a sheet with the parser Vite builds the console with, so nested rules and at-rules count too. */
function readSheet(sourceFolder: string, file: string): Sheet {
  const path = relative(sourceFolder, file).split(sep).join(posix.sep);
  const parts = path.split(posix.sep);
  const sheet: Sheet = { path, screen: parts[0] === 'screens' && parts.length > 2 ? parts[1] : null, rules: [], keyframes: [] };
  transform({
    filename: path,
    code: readFileSync(file),
    visitor: {
      Rule: {
        style(rule) {
          sheet.rules.push({ line: rule.value.loc.line + 1, selectors: rule.value.selectors });
        },
        keyframes(rule) {
          sheet.keyframes.push({ line: rule.value.loc.line + 1, name: rule.value.name.value });
        },
      },
    },
  });
  return sheet;
}

/** The selectors inside a pseudo-class or pseudo-element such as :not(), :is() or ::slotted(). */
function innerSelectors(component: SelectorComponent): Selector[] {
  if ('selectors' in component && component.selectors) {
    const inner = component.selectors;
    return inner.length > 0 && Array.isArray(inner[0]) ? (inner as Selector[]) : [inner as Selector];
  }
  if ('selector' in component && Array.isArray(component.selector)) return [component.selector];
  return [];
}

function classesIn(selector: Selector): string[] {
  return selector.flatMap((component) =>
    component.type === 'class' ? [component.name] : innerSelectors(component).flatMap(classesIn),
  );
}

function leadingCompound(selector: Selector): SelectorComponent[] {
  const end = selector.findIndex((component) => component.type === 'combinator');
  return end === -1 ? selector : selector.slice(0, end);
}

function ownName(screen: string, name: string): boolean {
  return name === screen || name.startsWith(`${screen}-`);
}

/**
 * A rule is kept to its screen when its selector starts with a compound holding one of the screen's own
 * classes (the screen's folder name, or that name and a hyphen), so it matches nothing the screen did not
 * draw. A class inside :not() does not count: it matches everything else. A nested rule starting with &
 * is as scoped as its parent.
 */
function startsInScreen(screen: string, selector: Selector): boolean {
  return leadingCompound(selector).some(
    (component) => component.type === 'nesting' || (component.type === 'class' && ownName(screen, component.name)),
  );
}

/**
 * The rules of the screens' sheets under `sourceFolder` that can style something outside their screen.
 * Once a screen's chunk has loaded, its sheet applies to the whole page, so each is a leak: a selector
 * that does not start in the screen (above all one for a shared class, from a sheet outside screens/),
 * a class another screen's sheet or a shared sheet styles too, a class not named for the screen, and
 * keyframes, whose names are global. A shared class may still follow one of the screen's own, as in
 * `.today-queue .link`: that restyles the shared piece only where the screen draws it.
 */
export function screenStyleProblems(sourceFolder: string): StyleProblem[] {
  const sheets = sheetsUnder(sourceFolder).map((file) => readSheet(sourceFolder, file));
  const namedBy = new Map<string, Sheet[]>();
  for (const sheet of sheets)
    for (const name of new Set(sheet.rules.flatMap((rule) => rule.selectors.flatMap(classesIn))))
      namedBy.set(name, [...(namedBy.get(name) ?? []), sheet]);
  const sharedSheet = (name: string) => namedBy.get(name)?.find((sheet) => sheet.screen === null);

  const problems: StyleProblem[] = [];
  for (const sheet of sheets) {
    const screen = sheet.screen;
    if (screen === null) continue;
    const found = (line: number, problem: string) => problems.push({ sheet: sheet.path, line, problem });
    const told = new Set<string>();
    for (const rule of sheet.rules) {
      for (const selector of rule.selectors) {
        if (!startsInScreen(screen, selector)) {
          const leading = leadingCompound(selector).flatMap((part) => (part.type === 'class' ? [part.name] : []));
          const shared = leading.find(sharedSheet);
          found(
            rule.line,
            shared
              ? `A rule for the shared class .${shared} (${sharedSheet(shared)?.path}) is not kept to ${screen}.`
              : `A selector does not start with a class of ${screen}.`,
          );
        }
        for (const name of classesIn(selector)) {
          if (told.has(name)) continue;
          told.add(name);
          const others = (namedBy.get(name) ?? []).filter((other) => other.screen !== screen);
          const own = ownName(screen, name);
          if (!own && sharedSheet(name)) continue;
          if (others.length > 0) found(rule.line, `.${name} is styled by ${others.map((other) => other.path).join(', ')} too.`);
          else if (!own) found(rule.line, `.${name} does not start with ${screen}-.`);
        }
      }
    }
    for (const { line, name } of sheet.keyframes)
      if (!ownName(screen, name)) found(line, `The keyframes ${name} do not start with ${screen}-.`);
  }
  return problems;
}
