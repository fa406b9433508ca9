// Drawing figures with the mouse on the current view.
//
// The tool in use is null (no drawing), 'line', 'rect', 'polygon' or
// 'clip'.  Points are in frame pixels, clamped to the frame.
//   - line, rect and clip: mouse down starts a draft of two points, moving
//     drags the second, mouse up finishes the figure; a figure of no size
//     is dropped.
//   - polygon: each mouse down adds a point, moving drags the last one, a
//     double click finishes it with three points or more.
//   - Esc (`cancel()`) or a change of tool drops the draft.
//   - With no tool, a mouse down on a drawn shape picks that shape.
// It reports through its callbacks: `onShape(number)`, and
// `onDrawn(tool, points)` once a figure is finished.  The view attaches
// the current view's window with `attach()` after each render, and shows
// `hint`, which says how to use the tool in use.
import { FRAME } from './modes.js';
import { el } from './dom.js';
import { figureNode } from './svg_nodes.js';

// Mouse position in frame pixels.
function framePoint(drawing, event) {
  const box = drawing.getBoundingClientRect();
  const x = Math.round(((event.clientX - box.left) / box.width) * FRAME.width);
  const y = Math.round(((event.clientY - box.top) / box.height) * FRAME.height);
  return [Math.min(Math.max(x, 0), FRAME.width), Math.min(Math.max(y, 0), FRAME.height)];
}

const samePoint = (a, b) => a[0] === b[0] && a[1] === b[1];

const HINTS = {
  line: 'Drag on the current view to draw a line.',
  rect: 'Drag on the current view to draw a rectangle.',
  polygon: 'Click points on the current view; double-click to finish, Esc to cancel.',
  clip: 'Drag on the current view to mark the clip region.',
};
const NO_TOOL_HINT = 'Click a window to make it the current view.';

export class ShapeDrawing {
  constructor({ onShape, onDrawn }) {
    Object.assign(this, { onShape, onDrawn });
    this.tool = null;
    this.draft = null;
    // The current view's figures, where the draft is drawn.
    this.layer = null;
    this.hint = el('p', { class: 'hint', 'data-hint': '' }, NO_TOOL_HINT);
  }

  setTool(tool) {
    this.tool = tool;
    this.hint.textContent = tool ? HINTS[tool] : NO_TOOL_HINT;
    this.cancel();
  }

  // Drops the draft; true when there was one.
  cancel() {
    const had = this.draft !== null;
    this.draft = null;
    this.drawDraft();
    return had;
  }

  // No window is drawn: the draft is drawn nowhere.
  detach() {
    this.layer = null;
  }

  // Redraws only the draft, keeping the window and its listeners.
  drawDraft() {
    if (!this.layer) return;
    for (const old of this.layer.querySelectorAll('.draft')) old.remove();
    if (!this.draft || this.draft.points.length < 2) return;
    const { tool, points } = this.draft;
    const kind = tool === 'polygon' ? (points.length > 2 ? 'polyline' : 'line') : tool === 'line' ? 'line' : 'rect';
    this.layer.append(figureNode({ kind, points }, { class: `draft${tool === 'clip' ? ' clip' : ''}` }));
  }

  // Wires the current view's window `node`, whose figures are drawn in
  // `drawing`.
  attach(node, drawing) {
    this.layer = drawing;
    this.drawDraft();
    node.addEventListener('mousedown', (event) => this.press(event, drawing));
    node.addEventListener('mousemove', (event) => {
      if (!this.draft) return;
      this.draft.points[this.draft.points.length - 1] = framePoint(drawing, event);
      this.drawDraft();
    });
    node.addEventListener('mouseup', (event) => {
      if (!this.draft || !this.draft.dragging) return;
      const { tool, points } = this.draft;
      points[1] = framePoint(drawing, event);
      this.finish(tool, samePoint(points[0], points[1]) ? null : points);
    });
    node.addEventListener('dblclick', () => {
      if (!this.draft || this.draft.tool !== 'polygon') return;
      // The double click added the last point twice, and the moving point once more.
      const points = this.draft.points.filter((p, i, all) => i === 0 || !samePoint(p, all[i - 1]));
      this.finish('polygon', points.length >= 3 ? points : null);
    });
  }

  press(event, drawing) {
    if (!this.tool) {
      const shape = event.target.closest && event.target.closest('[data-shape]');
      if (shape) this.onShape(Number(shape.dataset.shape));
      return undefined;
    }
    event.preventDefault();
    const point = framePoint(drawing, event);
    if (this.tool !== 'polygon') this.draft = { tool: this.tool, points: [point, point], dragging: true };
    else if (!this.draft) this.draft = { tool: 'polygon', points: [point, point] };
    else this.draft.points.push(point);
    return this.drawDraft();
  }

  // Ends the draft; `points` null drops it.
  finish(tool, points) {
    this.draft = null;
    this.drawDraft();
    if (points) this.onDrawn(tool, points);
  }
}
