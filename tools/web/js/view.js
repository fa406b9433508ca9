// The view area, drawn from the pushed view state: the windows of the
// split, the current view, each window's player, full screen, the analysis
// shapes, the clip region and the image overlay.  Mouse drawing on the
// current view is the ShapeDrawing's; this draws its draft.
import { el } from './ui.js';
import { FRAME } from './modes.js';
import { clipRectangle, figuresOf, rgb, shapeName } from './geometry.js';
import { display } from './display_settings.js';
import { clockText, drawTestPicture } from './test_picture.js';
import { ShapeDrawing } from './shape_drawing.js';
import { figureNode, svg } from './svg_nodes.js';

export class ViewRenderer {
  // `onSelect(view)` when a window is clicked; `onDrawn(tool, points)` when
  // a figure is finished on the current view.
  // `onShape(number)` when a shape is clicked with no drawing tool.
  constructor(root, { onSelect, onDrawn, onLeaveFullscreen, onShape }) {
    this.root = root;
    this.onSelect = onSelect;
    this.onShape = onShape;
    this.onDrawn = onDrawn;
    this.onLeaveFullscreen = onLeaveFullscreen;
    this.state = null;
    this.away = false;
    // The control that had the focus before full screen, given it back after.
    this.opener = null;
    this.draftLayer = null;
    this.drawingTool = new ShapeDrawing({
      onSelect: (view) => this.onSelect(view),
      onShape: (number) => this.onShape(number),
      onDrawn: (tool, points) => this.onDrawn(tool, points),
      onDraft: () => this.renderDraft(),
    });
    this.hint = el('p', { class: 'hint', 'data-hint': '' });
    this.grid = el('div', { class: 'grid', 'data-view-grid': '' });
    this.banner = el(
      'div',
      { class: 'fullscreen-banner' },
      'Full screen',
      el(
        'button',
        { type: 'button', 'data-action': 'leave-fullscreen', onclick: () => this.onLeaveFullscreen() },
        'Leave full screen',
      ),
    );
    root.append(this.banner, this.grid, this.hint);
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      if (this.drawingTool.cancel()) return;
      if (this.state && this.state.fullscreen) this.onLeaveFullscreen();
    });
    // The pictures' clocks run.
    setInterval(() => this.drawPictures(), 1000);
    this.render();
  }

  // null, 'line', 'rect', 'polygon' or 'clip'.
  setTool(tool) {
    this.drawingTool.setTool(tool);
    this.hint.textContent = this.hintText();
  }

  update(state) {
    this.state = state;
    this.render();
  }

  serviceLost() {
    this.away = true;
    this.render();
  }

  // The old state is gone with the session; the new one arrives whole.
  serviceBack() {
    this.away = false;
    this.state = null;
    this.render();
  }

  render() {
    const state = this.state;
    const fullscreen = Boolean(state && state.fullscreen);
    const entering = fullscreen && !this.root.classList.contains('fullscreen');
    const leaving = !fullscreen && this.root.classList.contains('fullscreen');
    this.root.classList.toggle('fullscreen', fullscreen);
    if (entering) this.opener = document.activeElement;
    this.hint.textContent = this.hintText();
    // A view that had the focus keeps it across the redraw; focus elsewhere
    // on the page is left where it is.
    const focused = this.grid.contains(document.activeElement) ? document.activeElement.dataset.view : undefined;
    this.grid.replaceChildren();
    this.draftLayer = null;
    if (!state) {
      this.grid.style.gridTemplateColumns = '1fr';
      this.grid.append(
        el('div', { class: 'window empty' }, el('span', { class: 'placeholder' }, 'Open a session to see the views')),
      );
      if (leaving) this.isolate(false);
      return;
    }
    const columns = Math.max(1, Math.round(Math.sqrt(state.split)));
    this.grid.style.gridTemplateColumns = `repeat(${columns}, 1fr)`;
    for (let view = 0; view < state.split; ++view) this.grid.append(this.windowNode(view));
    if (focused !== undefined)
      (this.grid.querySelector(`[data-view="${focused}"]`) || this.grid.firstElementChild).focus();
    if (entering || leaving) this.isolate(entering);
    this.drawPictures();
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
    for (const canvas of this.grid.querySelectorAll('canvas[data-picture]')) {
      const view = Number(canvas.dataset.picture);
      drawTestPicture(
        canvas,
        { channel: display.channels[view] ?? '?', view: view + 1, time },
        { ...display, enlarge: display.enlarge && view === this.state.currentView },
      );
    }
  }

  hintText() {
    const tips = {
      line: 'Drag on the current view to draw a line.',
      rect: 'Drag on the current view to draw a rectangle.',
      polygon: 'Click points on the current view; double-click to finish, Esc to cancel.',
      clip: 'Drag on the current view to mark the clip region.',
    };
    const { tool } = this.drawingTool;
    return tool ? tips[tool] : 'Click a window to make it the current view.';
  }

  windowNode(view) {
    const state = this.state;
    // While the service is away, what plays on a view is not known.
    const player = state.players && !this.away ? state.players[String(view)] : undefined;
    const current = view === state.currentView;
    const label = this.away ? 'state unknown' : player ? `▶ playing · player ${player}` : 'no video';
    const recording = display.recordingView === view && player;
    const talking = display.talk && current;
    const node = el(
      'div',
      {
        class: `window${current ? ' current' : ''}${player ? ' playing' : ''}`,
        'data-view': String(view),
        'data-player': player ? String(player) : '',
        tabindex: '0',
        role: 'button',
        'aria-pressed': String(current),
        onkeydown: (event) => {
          if (event.key !== 'Enter' && event.key !== ' ') return;
          event.preventDefault();
          this.onSelect(view);
        },
      },
      el(
        'div',
        { class: 'window-label' },
        el('b', {}, `View ${view + 1}`),
        ' ',
        el('span', { class: 'player-state' }, label),
        // Named by its label, as seen; the channel only for screen readers.
        player ? el('span', { class: 'visually-hidden' }, `, channel ${display.channels[view] ?? '?'}`) : null,
        recording ? el('span', { class: 'indicator rec', 'data-indicator': 'recording' }, 'REC') : null,
        talking ? el('span', { class: 'indicator talk', 'data-indicator': 'talk' }, 'TALK') : null,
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
    if (current) {
      this.draftLayer = drawing;
      this.renderDraft();
    }
    this.drawingTool.attach(node, drawing, view, current);
    return node;
  }

  drawOverlay(drawing, view) {
    const overlay = this.state.overlay || {};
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
    const shapes = (this.state.analysis && this.state.analysis.shapes) || {};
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
    const rect = clipRectangle(this.state.clipRegion, FRAME);
    if (!rect || (this.state.clipView ?? 0) !== view) return;
    drawing.append(svg('rect', { class: 'clip', 'data-clip': '', ...rect }));
  }

  // Redraws only the draft, keeping the windows and their listeners.
  renderDraft() {
    if (!this.draftLayer) return;
    for (const old of this.draftLayer.querySelectorAll('.draft')) old.remove();
    const draft = this.drawingTool.draftNode();
    if (draft) this.draftLayer.append(draft);
  }
}
