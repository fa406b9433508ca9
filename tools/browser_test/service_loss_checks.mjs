// Checks of the demo page while the service is away and once it is back:
// nothing claims the device's state while it is away, everything is read
// afresh after, the display settings the person chose are sent again, and
// the event log notes the loss and the return.
import { STEP_MS } from './harness.mjs';

// The display setting chosen before the service goes away, by its words.
const CHOSEN_RATIO = { index: '2', words: '16:9' };

async function noteOf(page, kind) {
  const entry = page.locator(`[data-event-log] li[data-event="${kind}"]`).first();
  await entry.waitFor({ timeout: STEP_MS }).catch(() => {
    throw new Error(`the event log has no "${kind}" entry`);
  });
  return entry.textContent();
}

// Chooses a display ratio, for expectServiceBack to find it sent again.
export async function chooseDisplaySetting(page) {
  await page.locator('select[name="SetShowMode"]').selectOption(CHOSEN_RATIO.index);
  await page
    .waitForFunction(
      (words) => {
        const status = document.querySelector('[data-status="SetShowMode"]');
        return status.classList.contains('ok') && status.textContent.includes(words);
      },
      CHOSEN_RATIO.words,
      { timeout: STEP_MS },
    )
    .catch(() => {
      throw new Error(`the display ratio ${CHOSEN_RATIO.words} was not set`);
    });
}

export async function expectServiceAway(page) {
  await noteOf(page, 'service-away');
  const claims = await page.evaluate(() => {
    const said = [];
    const text = (selector) => (document.querySelector(selector) || { textContent: '' }).textContent;
    const unknown = {
      'the session badge': '[data-logged-in]',
      'the analysis module badge': '[data-panel="Analysis"] .badge',
      'the header': '#view-summary',
      'the running downloads': '[data-running-downloads]',
      'the live video status': '[data-status="connect-video"]',
    };
    for (const [what, selector] of Object.entries(unknown)) {
      if (!/unknown/.test(text(selector))) said.push(`${what} reads "${text(selector)}"`);
    }
    for (const status of document.querySelectorAll('[data-status].ok'))
      said.push(`${status.dataset.status} reads "${status.textContent}"`);
    for (const button of document.querySelectorAll(
      '[data-device-state][aria-pressed="true"], [data-device-state][aria-checked="true"]',
    ))
      said.push(`${button.dataset.action} is on`);
    for (const label of document.querySelectorAll('.window-label')) {
      if (/playing|recording|talk/.test(label.textContent)) said.push(`a view reads "${label.textContent}"`);
    }
    return said;
  });
  if (claims.length) throw new Error(`while the service is away the page claims: ${claims.join('; ')}`);
}

export async function expectServiceBack(page) {
  const note = await noteOf(page, 'service-back');
  if (!note.includes(`display settings sent again: ${CHOSEN_RATIO.words}`) || /refused/.test(note)) {
    throw new Error(`the return entry reads "${note}", not that ${CHOSEN_RATIO.words} was sent again`);
  }
  await page
    .waitForFunction(() => /split \d+/.test(document.querySelector('#view-summary').textContent), null, {
      timeout: STEP_MS,
    })
    .catch(() => {
      throw new Error('the header does not show the split after the service came back');
    });
  const stale = await page.evaluate(() => {
    const said = [];
    for (const status of document.querySelectorAll('[data-status]')) {
      const earlier = [
        'connect-video',
        'SetVideoWndNum',
        'CreateMainVideoAnalyseShape',
        'snapshot',
        'shape',
        'SetShowMode',
      ];
      if (
        status.hasAttribute('data-unknown') ||
        (earlier.includes(status.dataset.status) && status.textContent !== '')
      ) {
        said.push(`${status.dataset.status} reads "${status.textContent}"`);
      }
    }
    const split = /split (\d+)/.exec(document.querySelector('#view-summary').textContent);
    const pressed = [...document.querySelectorAll('[data-split][aria-pressed="true"]')].map((b) => b.dataset.split);
    if (!split || pressed.join() !== split[1])
      said.push(`split buttons ${pressed.join() || 'none'} pressed, the header reads "${split && split[0]}"`);
    for (const selector of ['[data-logged-in]', '[data-panel="Analysis"] .badge', '[data-running-downloads]']) {
      const text = document.querySelector(selector).textContent;
      if (/unknown/.test(text)) said.push(`${selector} reads "${text}"`);
    }
    return said;
  });
  if (stale.length) throw new Error(`after the service came back: ${stale.join('; ')}`);
}
