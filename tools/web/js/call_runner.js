// The one way every control runs a call: the outcome is written in words
// in the status line beside the control that caused it.  A reply is read
// by a `describe(result)` that gives [ok, words] (words: a text, or a list
// of texts and nodes); a failed call is said
// as why the service or the plug-in said no.
import { show } from './dom.js';

// The usual reading of a reply: true and non-negative numbers succeed.
export function plainOutcome(result) {
  if (result === true) return [true, 'done'];
  if (result === false) return [false, 'the plug-in or the device refused it'];
  if (typeof result === 'number') return [result >= 0, `returned ${result}`];
  if (typeof result === 'string') return [true, result === '' ? 'returned an empty text' : `returned ${result}`];
  return [true, `returned ${JSON.stringify(result)}`];
}

// A true/false reply: `done` on true, `refused` (the likely reason) on false.
export const yesNo = (done, refused) => (ok) => (ok ? [true, done] : [false, refused]);

// A failed call in words: why the service or the plug-in said no, in the
// words of the task; the method's name is the call console's and the
// event log's.
export function callErrorText(method, error) {
  const reasons = {
    [-32601]: 'the basic page cannot do this; reload the page and choose the full page',
    [-32602]: `the values do not fit: ${error.message}`,
    [-32000]: `the plug-in failed: ${error.message}`,
    [-32001]: 'set up the view first',
    [-32603]: 'no answer from the plug-in',
  };
  return reasons[error.code] || `failed: ${error.message}`;
}

// Calls `method` and shows its outcome in `status`; gives back the result,
// or undefined when the call failed.
export async function runCall(client, status, method, params, describe = plainOutcome) {
  show(status, null, 'working…');
  try {
    const result = await client.call(method, params);
    const [ok, text] = describe(result);
    show(status, ok, text);
    return result;
  } catch (error) {
    show(status, false, callErrorText(method, error));
    return undefined;
  }
}
