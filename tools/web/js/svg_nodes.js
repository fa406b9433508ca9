// SVG nodes for figures in frame pixels: a line, a rectangle from two
// corners, a polygon, and the open polyline of a polygon being drawn.
const SVG = 'http://www.w3.org/2000/svg';

export function svg(tag, attributes = {}) {
  const node = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  return node;
}

const pointsText = (points) => points.map(([x, y]) => `${x},${y}`).join(' ');

// `kind` is 'line', 'rect', 'polygon' or 'polyline'.
export function figureNode({ kind, points }, attributes = {}) {
  if (kind === 'polygon' || kind === 'polyline') return svg(kind, { points: pointsText(points), ...attributes });
  const [[x1, y1], [x2, y2]] = points;
  if (kind === 'line') return svg('line', { x1, y1, x2, y2, ...attributes });
  return svg('rect', {
    x: Math.min(x1, x2),
    y: Math.min(y1, y2),
    width: Math.abs(x2 - x1),
    height: Math.abs(y2 - y1),
    ...attributes,
  });
}
