// The Files view: what the data folder holds, newest first, as the
// service lists it: pictures as thumbnails, every other file (recordings,
// downloads, written files) as a link with its size and time.  It reads the
// listing when the page connects, when a part says it wrote a file, and on
// Refresh.  A page of another origin is not given the listing: it says
// where the files are listed instead.
import { el, pageButton, show, statusLine } from './dom.js';
import { dataUrl, listFiles, onFilesChanged } from './data_files.js';

const PICTURE = /\.(bmp|jpe?g|png)$/i;
// Thumbnails shown at most; the rest of the pictures are links.
const MAX_THUMBNAILS = 24;
// Changes that come close together are read once.
const SETTLE_MS = 300;

const sizeText = (bytes) =>
  bytes < 1024
    ? `${bytes} bytes`
    : bytes < 1 << 20
      ? `${Math.round(bytes / 1024)} KiB`
      : `${(bytes / (1 << 20)).toFixed(1)} MiB`;

const timeText = (ms) => {
  const at = new Date(ms);
  const pad = (n) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())} ${pad(at.getHours())}:${pad(at.getMinutes())}:${pad(at.getSeconds())}`;
};

export class FilesView {
  // `listed`: whether the page came from the service, which lists the
  // files to its own pages only.
  constructor({ listed }) {
    this.listed = listed;
    this.status = statusLine('files');
    this.pictures = el('ul', { class: 'file-pictures', 'data-files': 'pictures', 'aria-label': 'Pictures' });
    this.others = el('ul', {
      class: 'file-list',
      'data-files': 'others',
      'aria-label': 'Recordings, downloads and other files',
    });
    this.timer = null;
    this.element = el(
      'section',
      { class: 'panel', 'data-panel': 'Files', 'aria-labelledby': 'files-title' },
      el('h2', { id: 'files-title' }, 'Files'),
      el(
        'div',
        { class: 'row' },
        pageButton('refresh-files', 'Refresh', () => this.refresh(), 'Refresh the files'),
        this.status,
      ),
      el('h3', {}, 'Pictures'),
      this.pictures,
      el('h3', {}, 'Recordings, downloads and other files'),
      this.others,
    );
    onFilesChanged(() => this.soon());
  }

  soon() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.refresh(), SETTLE_MS);
  }

  async refresh() {
    clearTimeout(this.timer);
    if (!this.listed)
      return show(this.status, null, "the files are listed on the service's own page, at the address it prints");
    let listing;
    try {
      listing = await listFiles();
    } catch (error) {
      return show(this.status, false, `no list of the files: ${error.message}`);
    }
    const pictures = listing.files.filter((file) => PICTURE.test(file.path));
    const others = listing.files.filter((file) => !PICTURE.test(file.path));
    this.pictures.replaceChildren(...pictures.map((file, i) => this.pictureItem(file, i < MAX_THUMBNAILS)));
    this.others.replaceChildren(...others.map((file) => this.linkItem(file)));
    const count = listing.files.length;
    return show(
      this.status,
      true,
      `${count} ${count === 1 ? 'file' : 'files'}, newest first${listing.complete ? '' : ' (not all are listed)'}`,
    );
  }

  pictureItem(file, thumbnail) {
    const link = el('a', { href: dataUrl(file.path), target: '_blank', 'data-file': file.path });
    if (thumbnail) {
      link.append(
        el('img', { src: dataUrl(file.path), alt: '', width: '88', height: '72', loading: 'lazy' }),
        el('span', { class: 'file-name' }, file.path),
      );
    } else {
      link.append(file.path);
    }
    return el('li', { title: `${sizeText(file.size)}, ${timeText(file.modified)}` }, link);
  }

  linkItem(file) {
    return el(
      'li',
      {},
      el('a', { href: dataUrl(file.path), 'data-file': file.path }, file.path),
      el('span', { class: 'file-facts' }, ` ${sizeText(file.size)}, ${timeText(file.modified)}`),
    );
  }
}
