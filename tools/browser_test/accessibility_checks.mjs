// The accessibility engine's verdict on the page as it stands: axe-core,
// from the project's own package.json, is evaluated in the page (its
// content security policy allows no inline script) and run over the whole
// document.  A serious or critical violation fails; moderate and minor
// ones are printed, so that they can be listed and weighed.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { root, step } from './harness.mjs';

const AXE_SOURCE = readFileSync(createRequire(path.join(root, 'package.json')).resolve('axe-core/axe.min.js'), 'utf8');
const FAILING = new Set(['serious', 'critical']);

// Runs axe-core in the page; gives each violation's rule, impact, the
// number of elements, the first few of them and why the first fails.
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(AXE_SOURCE);
  return page.evaluate(async () => {
    // Every rule up to level AA, those off by default too (target-size, the
    // experimental ones); the AAA rules (7:1 contrast and the like) stay off.
    const rules = window.axe.getRules().map((rule) => ({ id: rule.ruleId, enabled: !rule.tags.includes('wcag2aaa') }));
    window.axe.configure({ rules });
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      count: v.nodes.length,
      where: v.nodes.slice(0, 3).map((node) => node.target.join(' ')),
      why: v.nodes[0].failureSummary.replace(/\s+/g, ' '),
    }));
  });
}

// Checks the page in the state named `state`.
export async function expectAccessible(t, state) {
  const found = await violations(t.page);
  for (const v of found.filter((f) => !FAILING.has(f.impact))) {
    console.log(`# axe, ${state}: ${v.id} (${v.impact}) on ${v.count} element(s), e.g. ${v.where.join('; ')}`);
  }
  const failing = found.filter((f) => FAILING.has(f.impact));
  if (failing.length) {
    throw new Error(
      `axe in the state "${state}": ${failing.map((v) => `${v.id} (${v.impact}) on ${v.count}: ${v.where.join('; ')} (${v.why})`).join(' | ')}`,
    );
  }
}

export const fresh = step('axe: the fresh page', (t) => expectAccessible(t, 'fresh'));
export const liveOnFourViews = step('axe: logged in, live video on a 4-view split', (t) =>
  expectAccessible(t, 'live on 4 views'),
);
export const shapesDrawn = step('axe: shapes drawn', (t) => expectAccessible(t, 'shapes drawn'));

// On a page just opened, the first Tab stop is the skip link, and following
// it puts the keyboard at the views, past every control before them.
export const skipLink = step('the first Tab stop skips to the views', async (t) => {
  await t.page.keyboard.press('Tab');
  const first = await t.page.evaluate(() => document.activeElement.textContent);
  if (first !== 'Skip to the views') throw new Error(`the first Tab stop is "${first}"`);
  await t.page.keyboard.press('Enter');
  await t.expectPage(
    () => document.activeElement.id === 'view-panel',
    'the skip link did not move the focus to the views',
  );
});
