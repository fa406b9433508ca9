// Puts back what the session had once the service returned and the page
// logged in again: the split, live video on each view with its channel and
// stream, the current view, the analysis module, the shapes and the clip
// region the page drew.  Talk and recording end with the session: they are
// reported as stopped.  What was put back and what could not be is said in
// one sentence for the event log.
//
// `store` is the page's store; `analysis` the analysis panel, which keeps
// what it sent for each shape and the clip region; `loggedIn()` whether
// the page is logged in again.

// The sentence from what was restored, what was not and what stopped.
export function restoredInWords({ restored, missed, stopped }) {
  const parts = [];
  if (restored.length) parts.push(`restored ${restored.join(', ')}`);
  if (missed.length) parts.push(`could not restore ${missed.join(', ')}`);
  if (stopped.length) parts.push(`stopped with the service: ${stopped.join(', ')}`);
  return parts.join('; ');
}

const views = (list) => `${list.length === 1 ? 'view' : 'views'} ${list.map((v) => v + 1).join(', ')}`;
const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

export class SessionRestore {
  constructor(client, { store, analysis, loggedIn }) {
    Object.assign(this, { client, store, analysis, loggedIn });
    this.before = null;
  }

  // What the session had, taken before the page forgets it.
  serviceLost() {
    const state = this.store.viewState;
    if (!state) return;
    const { display } = this.store;
    const analysisState = state.analysis || { enabled: false, shapes: {} };
    this.before = {
      split: state.split,
      currentView: state.currentView,
      players: Object.keys(state.players || {})
        .map(Number)
        .sort((a, b) => a - b)
        .map((view) => ({ view, channel: display.channels[view] ?? 1, stream: display.streams[view] ?? 0 })),
      moduleOn: Boolean(analysisState.enabled),
      shapes: Object.keys(analysisState.shapes).map(Number),
      drawn: this.analysis.drawnShapes(),
      clip: state.clipRegion ? this.analysis.drawnClip() : null,
      hadClip: Boolean(state.clipRegion),
      talk: display.talk,
      recordingView: display.recordingView,
    };
  }

  async call(method, params) {
    return this.client.call(method, params).catch(() => undefined);
  }

  async serviceBack() {
    const before = this.before;
    this.before = null;
    if (!before) return '';
    const outcome = { restored: [], missed: [], stopped: [] };
    if (before.talk) outcome.stopped.push('talk');
    if (before.recordingView !== null) outcome.stopped.push(`recording on view ${before.recordingView + 1}`);
    const had = before.split > 1 || before.players.length || before.moduleOn || before.shapes.length || before.hadClip;
    if (!had) return restoredInWords(outcome);
    if (!this.loggedIn()) {
      outcome.missed.push('the session: not logged in again');
      return restoredInWords(outcome);
    }
    if (before.split > 1) {
      const ok = await this.call('SetVideoWndNum', { num: before.split });
      (ok ? outcome.restored : outcome.missed).push(`split ${before.split}`);
    }
    await this.restoreVideo(before, outcome);
    await this.restoreAnalysis(before, outcome);
    await this.restoreClip(before, outcome);
    const current = await this.call('host.selectView', { view: before.currentView });
    if (before.currentView !== 0 || !current)
      (current ? outcome.restored : outcome.missed).push(`current view ${before.currentView + 1}`);
    return restoredInWords(outcome);
  }

  async restoreVideo(before, outcome) {
    const playing = [];
    const missed = [];
    const channels = { ...this.store.display.channels };
    const streams = { ...this.store.display.streams };
    for (const { view, channel, stream } of before.players) {
      const ok =
        (await this.call('host.selectView', { view })) && (await this.call('ConnectRealVideo', { channel, stream }));
      if (ok) {
        playing.push(view);
        channels[view] = channel;
        streams[view] = stream;
      } else missed.push(view);
    }
    this.store.display.set({ channels, streams });
    if (playing.length) outcome.restored.push(`live video on ${views(playing)}`);
    if (missed.length) outcome.missed.push(`live video on ${views(missed)}`);
  }

  async restoreAnalysis(before, outcome) {
    if (before.moduleOn) {
      const ok = await this.call('EnableVideoAnalyseModule', { flag: true });
      (ok ? outcome.restored : outcome.missed).push('the analysis module');
      if (!ok) return;
    }
    let made = 0;
    let lost = 0;
    for (const number of before.shapes) {
      const shape = before.drawn.get(number);
      const again = shape ? await this.analysis.drawAgain(shape) : 0;
      if (again > 0) made += 1;
      else lost += 1;
    }
    if (made) outcome.restored.push(plural(made, 'shape'));
    if (lost) outcome.missed.push(`${plural(lost, 'shape')} not drawn on this page`);
  }

  async restoreClip(before, outcome) {
    if (!before.hadClip) return;
    const ok =
      before.clip &&
      (await this.call('host.selectView', { view: before.clip.view })) &&
      (await this.call('RegionClip', before.clip.params)) === 0;
    if (ok) this.analysis.rememberClip(before.clip);
    (ok ? outcome.restored : outcome.missed).push('the clip region');
  }
}
