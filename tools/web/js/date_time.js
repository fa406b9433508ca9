// Date-times as a person types them in one field: "2026-12-12 08:00:00",
// the seconds optional, a "T" between date and time accepted too.  One text
// field takes one Tab stop, where a date-time picker takes one per part.
const DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2}))?$/;

export const DATE_TIME_HINT = 'YYYY-MM-DD hh:mm:ss';

// The time as the device writes it, "2026-12-12 08:00:00", or null when
// `text` is not a date-time that exists.
export function deviceTime(text) {
  const parts = DATE_TIME.exec(String(text).trim());
  if (!parts) return null;
  const [year, month, day, hour, minute, second = '00'] = parts.slice(1);
  const date = new Date(Date.UTC(+year, +month - 1, +day, +hour, +minute, +second));
  const exists =
    date.getUTCFullYear() === +year &&
    date.getUTCMonth() === +month - 1 &&
    date.getUTCDate() === +day &&
    date.getUTCHours() === +hour &&
    date.getUTCMinutes() === +minute &&
    date.getUTCSeconds() === +second;
  return exists ? `${year}-${month}-${day} ${hour}:${minute}:${second}` : null;
}

// Why a span from `begin` to `end` cannot be sent, or nothing.
export function spanProblem(begin, end) {
  const [from, to] = [deviceTime(begin), deviceTime(end)];
  if (from === null || to === null) return `type the begin and the end as ${DATE_TIME_HINT}`;
  return to <= from ? 'the end must come after the begin' : null;
}

// Today's date, "2026-12-12", to fill the fields with.
export const today = () => new Date().toISOString().slice(0, 10);
