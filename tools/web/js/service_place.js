// Where the page finds its service.  Served by the service, the page talks
// to the service that served it.  Served by another origin (a web
// application's own server that the service lets in), it looks for the
// service on the loopback ports a launcher tries, in order, and takes the
// first that accepts it: a service of another user refuses the connection,
// and the page goes on to the next port.
export const FIRST_PORT = 23410;
export const PORTS_TRIED = 9;
// Beyond this, a typed list would hold a page up for too long at each try.
const MOST_PORTS = 64;

// The ports named by the `ports` query parameter, numbers and ranges
// ("23410-23418,23500"), or the nine from 23410; null when the parameter
// names no port a socket can have.
export function portsFrom(search) {
  const text = new URLSearchParams(search).get('ports');
  if (text === null) return Array.from({ length: PORTS_TRIED }, (_, i) => FIRST_PORT + i);
  const ports = [];
  for (const part of text.split(',')) {
    const range = /^\s*(\d{1,5})\s*(?:-\s*(\d{1,5})\s*)?$/.exec(part);
    if (!range) return null;
    const from = Number(range[1]);
    const to = range[2] === undefined ? from : Number(range[2]);
    if (from < 1 || to > 65535 || to < from) return null;
    for (let port = from; port <= to && ports.length < MOST_PORTS; port += 1) {
      if (!ports.includes(port)) ports.push(port);
    }
  }
  return ports.length ? ports : null;
}

// Whether the page's own origin is the service: its status answers.
async function servedByService() {
  try {
    const response = await fetch('/status', { cache: 'no-store' });
    if (!response.ok) return false;
    const status = await response.json();
    return typeof status.maxPages === 'number';
  } catch {
    return false;
  }
}

// Whether anything answers HTTP on `port`.  The browser slows down every
// WebSocket of a page after a few failed ones, so a port where nothing
// listens is found out this way, which costs no such delay; the answer
// itself is not the page's to read.
async function answers(port) {
  try {
    await fetch(`http://127.0.0.1:${port}/status`, { mode: 'no-cors', cache: 'no-store' });
    return true;
  } catch {
    return false;
  }
}

// Where the service is: `own` when the page came from the service, `ports`
// the ports looked at otherwise (null when the query names none),
// `candidates()` the WebSocket addresses to try now, in order, and
// `startUrl`, the address whose opening starts the launcher on the first
// port looked at.
export async function findServicePlace(location) {
  const own = await servedByService();
  const ports = own ? [Number(location.port) || 80] : portsFrom(location.search);
  const url = (host) => `ws://${host}/plugin`;
  const candidates = own
    ? async () => [url(location.host)]
    : async () => {
        const answering = await Promise.all((ports || []).map(answers));
        return ports.filter((_, i) => answering[i]).map((port) => url(`127.0.0.1:${port}`));
      };
  return { own, ports, candidates, startUrl: ports ? `wharfgate://${ports[0]}/` : null };
}

// The ports in words, for the page's connection line.
export function portsInWords(ports) {
  if (ports.length === 1) return `port ${ports[0]}`;
  const consecutive = ports.every((port, i) => i === 0 || port === ports[i - 1] + 1);
  return consecutive ? `ports ${ports[0]}–${ports[ports.length - 1]}` : `ports ${ports.join(', ')}`;
}
