// Names for the files the page has the device write (pictures, recordings,
// downloads), so that no earlier file is replaced unasked.  A name the user
// left as the page offered it gives way to the next free number
// (`clip.dav`, `clip-2.dav`, `clip-3.dav`, ...); a name the user typed that
// is taken is replaced only once the user says yes.  Whether a name is
// taken is asked of the service's read-only view of the data folder.
import { dataUrl, seesDataFolder } from './data_files.js';

// `path` with `-n` before its extension; n 1 leaves it as it is.
export function numbered(path, n) {
  if (n <= 1) return path;
  const slash = path.lastIndexOf('/');
  const dot = path.lastIndexOf('.');
  const stem = dot > slash + 1 ? path.slice(0, dot) : path;
  return `${stem}-${n}${path.slice(stem.length)}`;
}

// The tries before giving up on a free number.
const MAX_TRIES = 1000;

// A page that does not see the data folder (seesDataFolder) cannot ask
// whether a name is taken: any server of its origin answering "not found"
// would be a guess.  It names its files by the time instead, and asks
// before it writes a name the user typed.

// The local time to the second as a number, 20261213201530 for
// 2026-12-13 20:15:30: a name no earlier page took, read as a date.
export function timeNumber(date = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return Number(
    `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}` +
      `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`,
  );
}

// Whether the data folder holds `path`; a failed question counts as taken,
// so that nothing is replaced on a guess.
export async function taken(path) {
  try {
    const response = await fetch(dataUrl(path), { method: 'HEAD', cache: 'no-store' });
    if (response.status === 404) return false;
    return true;
  } catch {
    return true;
  }
}

// Names chosen by this page that the device has not written yet (a
// download is written when it ends): they count as taken.
const claimed = new Set();

export function release(path) {
  claimed.delete(path);
}

// The first free name of `nameOf(n)` (`numbered(path, n)` by default) from
// n = `from`, claimed until `release(name)`; null when none is free.  Where
// the data folder is `unseen`, n starts at the time (timeNumber) and only
// the names this page claimed count as taken.
export async function freeName(
  path,
  { from = 1, isTaken = taken, nameOf = (n) => numbered(path, n), unseen = !seesDataFolder(), now = timeNumber } = {},
) {
  const start = unseen ? Math.max(from, now()) : from;
  for (let n = start; n < start + MAX_TRIES; n += 1) {
    const name = nameOf(n);
    if (!claimed.has(name) && (unseen || !(await isTaken(name)))) {
      claimed.add(name);
      return name;
    }
  }
  return null;
}

// The name to write for the field `input` holding `path`: a free one when
// the user left the page's name, the typed one when it is free or the user
// agrees to replace it.  Gives { name } or { refusal } in words.
export async function nameToWrite(
  input,
  path,
  { ask = (text) => window.confirm(text), isTaken = taken, unseen = !seesDataFolder(), now = timeNumber } = {},
) {
  if (input.value === input.defaultValue) {
    const name = await freeName(path, { isTaken, unseen, now });
    return name ? { name } : { refusal: `no free name like ${path}; type another` };
  }
  if (unseen && !claimed.has(path)) {
    if (!ask(`${path} may exist already: this page cannot see the data folder. Write it anyway?`))
      return { refusal: `${path} was not written; type another name or use the service's own page` };
  } else if (claimed.has(path) || (await isTaken(path))) {
    if (!ask(`${path} exists. Replace it?`)) return { refusal: `${path} exists and was kept; type another name` };
  }
  claimed.add(path);
  return { name: path };
}
