// Playback: downloads by time and by file with a progress bar fed by
// polling the progress method, stopping a running download, single frame
// back and volume.  Times are picked with date-time pickers and checked
// before anything is sent.
import { el, labelled, panel, runCall, show, statusLine, textInput } from './ui.js';

const POLL_MS = 250;
// A download that reports no progress for this long is given up on.
const STALL_MS = 60000;

const REFUSED = {
  0: 'no download: the device refused it',
  [-6]: 'no download: the file name must stay inside the data folder',
};
const started = (r) => (r === 1 ? [true, 'download started'] : [false, REFUSED[r] || `no download (${r})`]);

// "2026-12-12T08:00:00" from the picker as the device writes times.
const deviceTime = (picker) => picker.value.replace('T', ' ') + (picker.value.length === 16 ? ':00' : '');

const badName = (name) => (name.trim() === '' ? 'type a file name'
  : /(^|[\\/])\.\.([\\/]|$)/.test(name) || /^([\\/]|[a-z]:)/i.test(name) ? 'the file name must stay inside the data folder' : null);

export class PlaybackPanel {
  constructor(client) {
    this.client = client;
    this.timer = null;
    // The device numbers a session's downloads 1, 2, 3, ...: the n-th that
    // started is request n.
    this.startedCount = 0;
    this.running = new Map();
    const today = new Date().toISOString().slice(0, 10);
    const begin = el('input', { type: 'datetime-local', name: 'beginTime', step: '1', value: `${today}T08:00:00` });
    const end = el('input', { type: 'datetime-local', name: 'endTime', step: '1', value: `${today}T08:05:00` });
    const timeName = textInput('savedFileName', 'by-time.dav');
    const fileInfo = textInput('fileInfo', '{"channel": 1, "file": "/mnt/sd/record/0001.dav"}');
    const fileName = textInput('saveName', 'by-file.dav');
    const volume = el('input', { type: 'range', name: 'volume', min: '0', max: '100', value: '50' });
    this.bar = el('progress', { max: '100', value: '0', 'data-progress': '0', 'aria-label': 'Download progress' });
    this.percent = el('span', { class: 'percent' }, '0 %');
    this.progressStatus = statusLine('GetPlaybackMsg');
    this.stopList = el('select', { name: 'runningDownload', 'aria-label': 'Running downloads', 'data-running-downloads': '' });
    const volumeStatus = statusLine('PlaySetVolume');
    volume.addEventListener('change', () => runCall(client, volumeStatus, 'PlaySetVolume', { volume: Number(volume.value) },
      (ok) => (ok ? [true, `volume ${volume.value}`] : [false, 'the device refused the volume'])));

    const timeStatus = statusLine('download-time');
    const byTime = async () => {
      if (!begin.value || !end.value) return show(timeStatus, false, 'pick a begin and an end time');
      if (end.value <= begin.value) return show(timeStatus, false, 'the end must come after the begin');
      const problem = badName(timeName.value);
      if (problem) return show(timeStatus, false, problem);
      const r = await runCall(client, timeStatus, 'DownloadByTimeEx', {
        nRecordFileType: 0, beginTime: deviceTime(begin), endTime: deviceTime(end), savedFileName: timeName.value,
        format: 'dav', fileInfo: fileInfo.value,
      }, started);
      if (r === 1) this.started(`by time: ${timeName.value}`);
    };
    const byFile = (method, name) => {
      const status = statusLine(name);
      const send = async () => {
        try {
          JSON.parse(fileInfo.value);
        } catch {
          return show(status, false, 'the record file is a JSON description, e.g. {"file": "..."}');
        }
        const problem = badName(fileName.value);
        if (problem) return show(status, false, problem);
        const r = await runCall(client, status, method, { fileInfo: fileInfo.value, saveName: fileName.value, format: 'dav' }, started);
        if (r === 1) this.started(`by file: ${fileName.value}`);
      };
      return [send, status];
    };
    const [sendByFile, fileStatus] = byFile('DownloadByRecordFile', 'download-file');
    const [sendByFileEx, fileExStatus] = byFile('DownloadByRecordFileEx', 'download-file-ex');
    const stopStatus = statusLine('stop-download');
    const stop = async () => {
      if (this.stopList.value === '') return show(stopStatus, false, 'no download is running');
      const requestID = Number(this.stopList.value);
      const ok = await runCall(client, stopStatus, 'StopDownload', { requestID },
        (r) => (r ? [true, `download ${requestID} stopped`] : [false, 'the device had no such download']));
      if (ok) {
        this.running.delete(requestID);
        this.listRunning();
        this.stopPolling('stopped');
      }
    };
    const button = (action, label, onclick) => el('button', { type: 'button', 'data-action': action, onclick }, label);
    const frameStatus = statusLine('frame-back');

    this.element = panel('Playback',
      labelled('Begin', begin), labelled('End', end), labelled('Save as', timeName),
      el('div', { class: 'row' }, button('download-time', 'Download by time', byTime), timeStatus),
      labelled('Record file', fileInfo), labelled('Save file as', fileName),
      el('div', { class: 'row' }, button('download-file', 'Download by file', sendByFile), fileStatus),
      el('div', { class: 'row' }, button('download-file-ex', 'Download by file into its folder', sendByFileEx), fileExStatus),
      el('div', { class: 'row progress-row' }, this.bar, this.percent, this.progressStatus),
      el('div', { class: 'row' }, labelled('Running', this.stopList), button('stop-download', 'Stop download', stop), stopStatus),
      el('div', { class: 'row' }, button('frame-back', 'Single frame back', () => runCall(client, frameStatus, 'SingleFramePlayBack', {},
        (r) => (r ? [true, 'one frame back'] : [false, 'nothing is playing back']))), frameStatus),
      el('div', { class: 'row' }, labelled('Volume', volume), volumeStatus));
    this.listRunning();
  }

  started(label) {
    this.startedCount += 1;
    this.running.set(this.startedCount, label);
    this.listRunning();
    this.startPolling();
  }

  listRunning() {
    const entries = [...this.running.entries()];
    this.stopList.replaceChildren(...(entries.length ? entries.map(([id, label]) => el('option', { value: String(id) }, `#${id} ${label}`))
      : [el('option', { value: '' }, 'none running')]));
    if (entries.length) this.stopList.value = String(entries[entries.length - 1][0]);
  }

  // A new session numbers its downloads from 1 again.
  reset() {
    this.startedCount = 0;
    this.running.clear();
    this.listRunning();
    this.stopPolling();
  }

  setProgress(value) {
    const shown = Math.max(0, Math.min(100, value));
    this.bar.value = shown;
    this.bar.dataset.progress = String(value);
    this.percent.textContent = `${shown} %`;
  }

  startPolling() {
    this.stopPolling();
    this.setProgress(0);
    const watched = this.startedCount;
    let last = 0;
    let lastChange = Date.now();
    this.timer = setInterval(async () => {
      const value = await runCall(this.client, this.progressStatus, 'GetPlaybackMsg', { lcmd: 0 },
        (v) => (v < 0 ? [false, 'the download failed'] : [true, v >= 100 ? 'download finished' : `downloading: ${v} %`]));
      if (this.timer === null) return;
      if (value === undefined || value < 0) return this.stopPolling();
      this.setProgress(value);
      if (value !== last) lastChange = Date.now();
      last = value;
      if (value >= 100) {
        this.running.delete(watched);
        this.listRunning();
        this.stopPolling();
      } else if (Date.now() - lastChange > STALL_MS) {
        this.stopPolling('no progress for a minute; stopped watching');
      }
    }, POLL_MS);
  }

  stopPolling(why) {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    if (why) show(this.progressStatus, false, why);
  }

  // A failed download ends the polling at once.
  onEvent({ event }) {
    if (event === 'DownLoadError') {
      this.running.delete(this.startedCount);
      this.listRunning();
      this.stopPolling('the download failed: the device could not read the record file description');
      this.setProgress(-1);
    }
  }
}
