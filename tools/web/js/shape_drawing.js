// Drawing figures on the current view, with the mouse or the keyboard.
//
// The tool in use is null (no drawing), 'line', 'rect', 'polygon' or
// 'clip'.  Points are in frame pixels, clamped to the frame.
//   - line, rect and clip: mouse down starts a draft of two points, moving
//     drags the second, mouse up finishes the figure; a figure of no size
//     is dropped.
//   - polygon: each mouse down adds a point, moving drags the last one, a
//     double click finishes it with three points or more.
//   - keyboard, on the focused current view: the arrow keys move a
//     cross-hair (Shift for larger steps), Enter puts a point where it is:
//     the second point finishes a line, rectangle or clip region; a polygon
//     is finished by Enter again on its last point.  Each move and point is
//     said in `position`, a polite live region.
//   - Esc (`cancel()`) or a change of tool drops the draft.
//   - With no tool, a mouse down on a drawn shape picks that shape.
// It reports through its callbacks: `onShape(number)`, and
// `onDrawn(tool, points)` once a figure is finished.  The view attaches
// the current view's window with `attach()` after each render, passes it
// the current view's keys through `handleKey()`, and shows `hint`, which
// says how to use the tool in use, and `position`.
import { FRAME } from './modes.js';
import { el } from './dom.js';
import { figureNode, svg } from './svg_nodes.js';

// Mouse position in frame pixels.
function framePoint(drawing, event) {
  const box = drawing.getBoundingClientRect();
  const x = Math.round(((event.clientX - box.left) / box.width) * FRAME.width);
  const y = Math.round(((event.clientY - box.top) / box.height) * FRAME.height);
  return clamped([x, y]);
}

const clamped = ([x, y]) => [Math.min(Math.max(x, 0), FRAME.width), Math.min(Math.max(y, 0), FRAME.height)];
const samePoint = (a, b) => a[0] === b[0] && a[1] === b[1];

// Cross-hair steps in frame pixels: an arrow key, and with Shift.
const STEP = 8;
const BIG_STEP = 64;
const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

const KEYS = 'or focus the current view, move the cross-hair with the arrow keys (Shift: larger steps)';
const HINTS = {
  line: `Drag on the current view to draw a line, ${KEYS} and press Enter at each end.`,
  rect: `Drag on the current view to draw a rectangle, ${KEYS} and press Enter at two corners.`,
  polygon: `Click points on the current view and double-click to finish, ${KEYS}, press Enter at each point and Enter again to finish. Esc cancels.`,
  clip: `Drag on the current view to mark the clip region, ${KEYS} and press Enter at two corners.`,
};
const NO_TOOL_HINT =
  'Arrow keys move between the views; Enter, Space or a click makes one the current view. Pick a drawing tool to draw on it.';
const NOUNS = { line: 'line', rect: 'rectangle', polygon: 'polygon', clip: 'clip region' };

export class ShapeDrawing {
  constructor({ onShape, onDrawn }) {
    Object.assign(this, { onShape, onDrawn });
    this.tool = null;
    this.draft = null;
    // The keyboard's cross-hair, in frame pixels; shown while the current
    // view has the focus and a tool is in use.
    this.cursor = [FRAME.width / 2, FRAME.height / 2];
    this.cursorShown = false;
    // The current view's figures, where the draft is drawn.
    this.layer = null;
    this.hint = el('p', { class: 'hint', id: 'drawing-hint', 'data-hint': '' }, NO_TOOL_HINT);
    this.position = el('p', { class: 'hint', role: 'status', 'data-cursor-position': '' });
  }

  setTool(tool) {
    this.tool = tool;
    this.hint.textContent = tool ? HINTS[tool] : NO_TOOL_HINT;
    this.cancel();
    this.say('');
  }

  // Drops the draft; true when there was one.
  cancel() {
    const had = this.draft !== null;
    this.draft = null;
    this.drawDraft();
    if (had) this.say(`${NOUNS[this.tool] || 'drawing'} cancelled`);
    return had;
  }

  // No window is drawn: the draft is drawn nowhere.
  detach() {
    this.layer = null;
  }

  say(text) {
    this.position.textContent = text;
  }

  // Redraws only the draft and the cross-hair, keeping the window and its
  // listeners.
  drawDraft() {
    if (!this.layer) return;
    for (const old of this.layer.querySelectorAll('.draft, .cursor')) old.remove();
    if (this.draft && this.draft.points.length >= 2) {
      const { tool, points } = this.draft;
      const kind = tool === 'polygon' ? (points.length > 2 ? 'polyline' : 'line') : tool === 'line' ? 'line' : 'rect';
      this.layer.append(figureNode({ kind, points }, { class: `draft${tool === 'clip' ? ' clip' : ''}` }));
    }
    if (this.tool && this.cursorShown) this.layer.append(this.cursorNode());
  }

  cursorNode() {
    const [x, y] = this.cursor;
    const group = svg('g', { class: 'cursor', 'data-cursor': `${x},${y}` });
    // Dark under light, so that it shows on any picture.
    for (const shade of ['under', 'over']) {
      group.append(svg('line', { class: shade, x1: x - 24, y1: y, x2: x + 24, y2: y }));
      group.append(svg('line', { class: shade, x1: x, y1: y - 24, x2: x, y2: y + 24 }));
      group.append(svg('circle', { class: shade, cx: x, cy: y, r: 6 }));
    }
    return group;
  }

  // Wires the current view's window `node`, whose figures are drawn in
  // `drawing`.
  attach(node, drawing) {
    this.layer = drawing;
    // A window drawn anew gets the focus after this, if it had it.
    this.cursorShown = false;
    this.drawDraft();
    node.addEventListener('focus', () => this.showCursor(true));
    node.addEventListener('blur', () => this.showCursor(false));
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

  showCursor(shown) {
    if (this.cursorShown === shown) return;
    this.cursorShown = shown;
    this.drawDraft();
  }

  // A key on the focused current view: true when the drawing took it.
  handleKey(event) {
    if (!this.tool || event.altKey || event.ctrlKey || event.metaKey) return false;
    const arrow = ARROWS[event.key];
    if (arrow) {
      event.preventDefault();
      const step = event.shiftKey ? BIG_STEP : STEP;
      this.cursor = clamped([this.cursor[0] + arrow[0] * step, this.cursor[1] + arrow[1] * step]);
      if (this.draft) this.draft.points[this.draft.points.length - 1] = [...this.cursor];
      this.cursorShown = true;
      this.drawDraft();
      this.say(this.whereText());
      return true;
    }
    if (event.key !== 'Enter') return false;
    event.preventDefault();
    this.cursorShown = true;
    this.putPoint();
    return true;
  }

  // The cross-hair and the draft in words.
  whereText() {
    const [x, y] = this.cursor;
    const placed = this.draft ? this.draft.points.length - 1 : 0;
    const points = placed ? `; ${placed} ${placed === 1 ? 'point' : 'points'} placed` : '';
    return `cross-hair at x ${x}, y ${y} of ${FRAME.width} by ${FRAME.height}${points}`;
  }

  // Enter: a point at the cross-hair; the draft's last point follows the
  // cross-hair until the next one.
  putPoint() {
    const point = [...this.cursor];
    const noun = NOUNS[this.tool];
    if (!this.draft) {
      this.draft = { tool: this.tool, points: [point, [...point]] };
      this.drawDraft();
      return this.say(`${noun} started at x ${point[0]}, y ${point[1]}; move and press Enter again`);
    }
    const fixed = this.draft.points.slice(0, -1);
    const last = fixed[fixed.length - 1];
    if (this.tool !== 'polygon') {
      if (samePoint(last, point)) return this.say(`move the cross-hair away from the first point to make a ${noun}`);
      return this.finish(this.tool, [last, point], `${noun} drawn`);
    }
    if (!samePoint(last, point)) {
      this.draft.points = [...fixed, point, [...point]];
      this.drawDraft();
      return this.say(`point ${fixed.length + 1} at x ${point[0]}, y ${point[1]}; Enter again here finishes`);
    }
    if (fixed.length < 3) return this.say(`a polygon needs 3 points; it has ${fixed.length}`);
    return this.finish('polygon', fixed, `polygon of ${fixed.length} points drawn`);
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

  // Ends the draft; `points` null drops it.  `said` is what the position
  // line says of it.
  finish(tool, points, said = '') {
    this.draft = null;
    this.drawDraft();
    this.say(said);
    if (points) this.onDrawn(tool, points);
  }
}
