// The simulated camera's test picture, drawn live on each playing view as
// the device writes it into snapshots and recordings: colour bars over a
// dark band naming the channel and the view, with a running clock.  The
// display settings change how it is drawn, so that each one shows.
const BARS = ['#bfbfbf', '#bfbf00', '#00bfbf', '#00bf00', '#bf00bf', '#bf0000', '#0000bf'];
const BAND = '#11161d';

// The camera's own picture: 4:3.  "16:9" squeezes it into a wide frame.
export const PICTURE = { width: 640, height: 480 };

function drawFrame(ctx, x, y, width, height, { channel, view, time }) {
  const barsHeight = (height * 2) / 3;
  BARS.forEach((colour, i) => {
    ctx.fillStyle = colour;
    const left = x + Math.floor((i * width) / BARS.length);
    ctx.fillRect(left, y, Math.ceil(width / BARS.length) + 1, barsHeight);
  });
  ctx.fillStyle = BAND;
  ctx.fillRect(x, y + barsHeight, width, height - barsHeight);
  ctx.fillStyle = '#fff';
  const size = Math.max(8, Math.round(height / 12));
  ctx.font = `bold ${size}px ui-monospace, monospace`;
  ctx.textBaseline = 'top';
  ctx.fillText(`CH ${channel}  VIEW ${view}`, x + size / 2, y + barsHeight + size / 2);
  ctx.fillText(time, x + size / 2, y + barsHeight + size * 1.8);
}

// How many small pictures each multi-screen mode adds beside the main one.
const EXTRA_PANES = { OnePlusThree: 3, OnePlusFive: 5, OnePlusThreeEx: 3, OnePlusSix: 6 };

// The panes of a fisheye mode: a panorama strip when its name says so,
// plus one pane per electronic PTZ view ("...ThreeEptz" gives three).
function fisheyePanes(mode) {
  const counts = { One: 1, Two: 2, Three: 3, Four: 4, Six: 6, Eight: 8 };
  const eptz = /(One|Two|Three|Four|Six|Eight)Eptz/.exec(mode);
  const pano = /(One|Two)Pano/.exec(mode) || /Pano/.test(mode);
  return { eptz: eptz ? counts[eptz[1]] : 0, pano: Boolean(pano) };
}

function drawFisheye(ctx, width, height, label, mode) {
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, width, height);
  if (mode === 'Original' || mode.startsWith('VR')) {
    // The raw fisheye circle (VR modes look into it).
    ctx.save();
    ctx.beginPath();
    ctx.ellipse(width / 2, height / 2, (height / 2) * 0.95, (height / 2) * 0.95, 0, 0, 2 * Math.PI);
    ctx.clip();
    drawFrame(ctx, (width - height) / 2, 0, height, height, label);
    ctx.restore();
    return;
  }
  const { eptz, pano } = fisheyePanes(mode);
  const panoHeight = pano ? (eptz ? height / 2 : height) : 0;
  if (pano) drawFrame(ctx, 0, 0, width, panoHeight, label);
  const columns = Math.max(1, Math.ceil(eptz / 2));
  const rows = eptz > 1 ? 2 : 1;
  const paneWidth = width / columns;
  const paneHeight = (height - panoHeight) / rows;
  for (let i = 0; i < eptz; ++i) {
    drawFrame(
      ctx,
      (i % columns) * paneWidth + 1,
      panoHeight + Math.floor(i / columns) * paneHeight + 1,
      paneWidth - 2,
      paneHeight - 2,
      label,
    );
  }
}

function drawMultiScreen(ctx, width, height, label, mode) {
  if (mode === 'Pano') {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, width, height);
    drawFrame(ctx, 0, height / 4, width, height / 2, label);
    return;
  }
  const extra = EXTRA_PANES[mode] || 0;
  if (!extra) return drawFrame(ctx, 0, 0, width, height, label);
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, width, height);
  const side = Math.ceil(extra / 2) + 1; // small panes per edge
  const small = width / side;
  const smallHeight = height / side;
  drawFrame(ctx, 0, 0, width - small, height - smallHeight, label);
  for (let i = 0; i < extra; ++i) {
    const onRight = i < side - 1;
    const x = onRight ? width - small : (i - (side - 1)) * small;
    const y = onRight ? i * smallHeight : height - smallHeight;
    drawFrame(ctx, x + 1, y + 1, small - 2, smallHeight - 2, label);
  }
}

// Draws the picture into `canvas` with the display settings applied:
// `settings` = {ratio, multiScreen, fisheye, colour, enlarge}.
export function drawTestPicture(canvas, label, settings) {
  const wide = settings.ratio === 2;
  const width = PICTURE.width;
  const height = wide ? Math.round((PICTURE.width * 9) / 16) : PICTURE.height;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const ctx = canvas.getContext('2d');
  if (settings.fisheye && settings.fisheye !== 'Original') drawFisheye(ctx, width, height, label, settings.fisheye);
  else if (settings.fisheye === 'Original' && settings.fisheyeChosen)
    drawFisheye(ctx, width, height, label, 'Original');
  else drawMultiScreen(ctx, width, height, label, settings.multiScreen || 'Original');
  // Fill stretches the picture over the view; the other ratios keep it.
  canvas.style.objectFit = settings.ratio === 0 ? 'fill' : 'contain';
  const { brightness = 64, contrast = 64, saturation = 64, hue = 64 } = settings.colour || {};
  canvas.style.filter =
    `brightness(${brightness / 64}) contrast(${contrast / 64}) saturate(${saturation / 64}) ` +
    `hue-rotate(${Math.round(((hue - 64) / 64) * 180)}deg)`;
  canvas.style.transform = settings.enlarge ? 'scale(2)' : '';
}

export const clockText = (date = new Date()) => date.toTimeString().slice(0, 8);
