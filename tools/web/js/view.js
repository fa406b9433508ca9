// The view area, drawn from the view state in the page's store: the
// windows of the split, the current view, each window's player, full
// screen, the analysis shapes, the clip region and the image overlay, each
// playing view's test picture with the display settings applied.  Drawing
// on the current view, by mouse or keyboard, is the ShapeDrawing's (the
// analysis panel picks its tool); this gives it the current view's window.
//
// The windows are one Tab stop: the arrow keys move between them as the
// grid lays them out (Home and End to the first and last), Enter or Space
// makes the focused one current.
import { el, pageButton } from './dom.js';
import { FRAME } from './modes.js';
import { clipRectangle, figuresOf, rgb, shapeName } from './geometry.js';
import { clockText, drawTestPicture } from './test_picture.js';
import { figureNode, svg } from './svg_nodes.js';

// A mark on a window's label, in words: read as it is seen.
const indicator = (kind, words) => [
  ', ',
  el('span', { class: `indicator ${kind}`, 'data-indicator': kind === 'rec' ? 'recording' : 'talk' }, words),
];

export class ViewRenderer {
  // `store` is the page's store (page_store.js); `drawing` the ShapeDrawing
  // on the current view; `onSelect(view)` when a window that is not current
  // is clicked or one is picked with the keyboard; `onLeaveFullscreen()`
  // when the person asks to leave full screen.
  constructor(root, { store, drawing, onSelect, onLeaveFullscreen }) {
    Object.assign(this, { root, store, drawing, onSelect, onLeaveFullscreen });
    this.away = false;
    // The control that had the focus before full screen, given it back after.
    this.opener = null;
    this.grid = el('div', { class: 'grid', 'data-view-grid': '', role: 'group', 'aria-label': 'Views' });
    this.columns = 1;
    this.banner = el(
      'div',
      { class: 'fullscreen-banner' },
      'Full screen',
      pageButton('leave-fullscreen', 'Leave full screen', () => this.onLeaveFullscreen()),
    );
    root.append(this.banner, this.grid, drawing.hint, drawing.position);
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      if (this.drawing.cancel()) return;
      if (this.store.viewState && this.store.viewState.fullscreen) this.onLeaveFullscreen();
    });
    // The pictures' clocks run.
    setInterval(() => this.drawPictures(), 1000);
    this.render();
  }

  serviceLost() {
    this.away = true;
    this.render();
  }

  // The old state is gone with the session (the store dropped it); the new
  // one arrives whole.
  serviceBack() {
    this.away = false;
    this.render();
  }

  render() {
    const state = this.store.viewState;
    const fullscreen = Boolean(state && state.fullscreen);
    const entering = fullscreen && !this.root.classList.contains('fullscreen');
    const leaving = !fullscreen && this.root.classList.contains('fullscreen');
    this.root.classList.toggle('fullscreen', fullscreen);
    if (entering) this.opener = document.activeElement;
    // A view that had the focus keeps it across the redraw; focus elsewhere
    // on the page is left where it is.
    const focused = this.grid.contains(document.activeElement) ? document.activeElement.dataset.view : undefined;
    this.grid.replaceChildren();
    this.drawing.detach();
    if (!state) {
      this.grid.style.gridTemplateColumns = '1fr';
      this.grid.append(
        el('div', { class: 'window empty' }, el('span', { class: 'placeholder' }, 'Open a session to see the views')),
      );
      if (leaving) this.isolate(false);
      return;
    }
    this.columns = Math.max(1, Math.round(Math.sqrt(state.split)));
    this.grid.style.gridTemplateColumns = `repeat(${this.columns}, 1fr)`;
    for (let view = 0; view < state.split; ++view) this.grid.append(this.windowNode(view));
    // The Tab stop is the focused view while the focus is in the grid, else
    // the current one.
    const stop = focused !== undefined && Number(focused) < state.split ? Number(focused) : state.currentView;
    this.moveTabStop(stop, focused !== undefined);
    if (entering || leaving) this.isolate(entering);
    this.drawPictures();
  }

  // Makes `view` the grid's one Tab stop, and focuses it when `focus`.
  moveTabStop(view, focus) {
    const windows = [...this.grid.querySelectorAll('[data-view]')];
    const target = windows[view] || windows[0];
    if (!target) return;
    for (const node of windows) node.tabIndex = node === target ? 0 : -1;
    if (focus) target.focus();
  }

  // The view an arrow key, Home or End leads to from `view`, or null for
  // any other key.
  neighbour(view, key) {
    const count = this.store.viewState.split;
    const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -this.columns, ArrowDown: this.columns }[key];
    if (key === 'Home') return 0;
    if (key === 'End') return count - 1;
    if (step === undefined) return null;
    const next = view + step;
    return next >= 0 && next < count ? next : view;
  }

  // In full screen the rest of the page, hidden under it, takes no focus:
  // the focus moves to the current view, and back to the control that
  // opened full screen on leaving it.
  isolate(on) {
    for (let node = this.root; node.parentElement && node !== document.body; node = node.parentElement) {
      for (const sibling of node.parentElement.children) if (sibling !== node) sibling.inert = on;
    }
    if (on) {
      (this.grid.querySelector('.window.current') || this.banner.querySelector('button')).focus();
      return;
    }
    const back =
      this.opener && this.opener.isConnected && this.opener !== document.body
        ? this.opener
        : document.querySelector('[data-action="fullscreen"]');
    this.opener = null;
    if (back) back.focus();
  }

  drawPictures() {
    const time = clockText();
    const { display, viewState } = this.store;
    for (const canvas of this.grid.querySelectorAll('canvas[data-picture]')) {
      const view = Number(canvas.dataset.picture);
      drawTestPicture(
        canvas,
        { channel: display.channels[view] ?? '?', view: view + 1, time },
        { ...display, enlarge: display.enlarge && view === viewState.currentView },
      );
    }
  }

  windowNode(view) {
    const state = this.store.viewState;
    const { display } = this.store;
    // While the service is away, what plays on a view is not known.
    const player = state.players && !this.away ? state.players[String(view)] : undefined;
    const current = view === state.currentView;
    const channel = display.channels[view];
    const label = this.away
      ? 'state unknown'
      : player
        ? `playing${channel === undefined ? '' : ` channel ${channel}`}`
        : 'no video';
    const recording = display.recordingView === view && player;
    const talking = display.talk && current;
    const node = el(
      'div',
      {
        class: `window${current ? ' current' : ''}${player ? ' playing' : ''}`,
        'data-view': String(view),
        'data-player': player ? String(player) : '',
        tabindex: '-1',
        role: 'button',
        'aria-pressed': String(current),
        'aria-describedby': this.drawing.hint.id,
        onfocus: () => this.moveTabStop(view, false),
        onkeydown: (event) => {
          if (current && this.drawing.handleKey(event)) return;
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            this.onSelect(view);
            return;
          }
          const next = this.neighbour(view, event.key);
          if (next === null) return;
          event.preventDefault();
          this.moveTabStop(next, true);
        },
      },
      // Named by its label: "View 2, playing channel 1, recording".
      el(
        'div',
        { class: 'window-label' },
        el('b', {}, `View ${view + 1}`),
        ', ',
        el('span', { class: 'player-state' }, label),
        recording ? indicator('rec', 'recording') : null,
        talking ? indicator('talk', 'talk on') : null,
      ),
    );
    if (player) node.append(el('canvas', { class: 'picture', 'data-picture': String(view), 'aria-hidden': 'true' }));
    const drawing = svg('svg', {
      viewBox: `0 0 ${FRAME.width} ${FRAME.height}`,
      preserveAspectRatio: 'none',
      class: 'drawing',
      'aria-hidden': 'true',
    });
    this.drawOverlay(drawing, view);
    this.drawAnalysis(drawing, view);
    this.drawClip(drawing, view);
    node.append(drawing);
    if (current) this.drawing.attach(node, drawing);
    else node.addEventListener('mousedown', () => this.onSelect(view));
    return node;
  }

  drawOverlay(drawing, view) {
    const overlay = this.store.viewState.overlay || {};
    if (!overlay.visible || (overlay.view ?? 0) !== view || !Array.isArray(overlay.rect)) return;
    const [x, y, width, height] = overlay.rect;
    const group = svg('g', { class: 'overlay', 'data-overlay': '' });
    group.append(svg('rect', { x, y, width, height }));
    const text = svg('text', { x: x + 12, y: y + height - 16 });
    text.textContent = `image: ${overlay.image ?? ''}`;
    group.append(text);
    drawing.append(group);
  }

  drawAnalysis(drawing, view) {
    const shapes = (this.store.viewState.analysis && this.store.viewState.analysis.shapes) || {};
    for (const [number, shape] of Object.entries(shapes)) {
      if (shape.view !== view || !shape.shown) continue;
      const colour = rgb(shape.color);
      const group = svg('g', {
        class: `shape${shape.selected ? ' selected' : ''}`,
        'data-shape': number,
        'data-shape-type': shape.shapeType,
      });
      if (colour) group.style.setProperty('--shape-colour', colour);
      const figures = figuresOf(shape.data);
      for (const figure of figures) group.append(figureNode(figure, {}));
      if (figures.length > 0) {
        const [x, y] = figures[0].points[0];
        // Below the view's own label in the top left corner.
        const label = svg('text', { x: x + 4, y: Math.max(64, y - 6) });
        label.textContent = `#${number} ${shapeName(shape)}`;
        group.append(label);
      }
      drawing.append(group);
    }
  }

  drawClip(drawing, view) {
    const rect = clipRectangle(this.store.viewState.clipRegion, FRAME);
    if (!rect || (this.store.viewState.clipView ?? 0) !== view) return;
    drawing.append(svg('rect', { class: 'clip', 'data-clip': '', ...rect }));
  }
}
