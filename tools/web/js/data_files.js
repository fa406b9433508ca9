// The data folder's files as the page reaches them: the address of a file
// below /data/, a link to it for a result text, and the listing the
// service gives the page's own origin.  A part that wrote a file calls
// `filesChanged()`, so that the files view reads the listing again.
import { el } from './dom.js';

export const dataUrl = (path) => `/data/${path.split('/').map(encodeURIComponent).join('/')}`;

// Whether the page's own origin is the service, which shows the data
// folder to its own pages only: a page of another origin names a file
// without a link (one would lead to its own server).
let seen = true;
export function dataFolderUnseen() {
  seen = false;
}
export const seesDataFolder = () => seen;

// A link to the file `path` of the data folder, opened in a new tab.
export const fileLink = (path) =>
  seen
    ? el('a', { href: dataUrl(path), target: '_blank', 'data-file-link': path }, path)
    : el('span', { 'data-file-link': path }, path);

const changes = new EventTarget();

export function filesChanged() {
  changes.dispatchEvent(new Event('changed'));
}

export function onFilesChanged(listener) {
  changes.addEventListener('changed', listener);
}

// The listing: { files: [{ path, size, modified }], complete }, newest
// first; throws with the reason when the service does not give it.
export async function listFiles() {
  const response = await fetch('/files', { cache: 'no-store' });
  if (!response.ok) throw new Error(`the service refused the list (HTTP ${response.status})`);
  return response.json();
}
