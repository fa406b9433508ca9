// The view state as the service pushes it: whole once a session opens, then
// changes.  A change names each part that moved by its path from the top of
// the state and gives its new value, and lists the paths of parts removed.
//
// Returns the state after `change`, leaving `state` as it was: the objects
// on a changed path are copied, everything else is shared.
export function applyViewChange(state, { set = [], removed = [] }) {
  const next = { ...state };
  // The object at `path` in `next`, made a copy of its own first.
  const ownParent = (path) => {
    let node = next;
    for (const key of path.slice(0, -1)) {
      const inner = node[key];
      node[key] = inner !== null && typeof inner === 'object' && !Array.isArray(inner) ? { ...inner } : {};
      node = node[key];
    }
    return node;
  };
  for (const path of removed) delete ownParent(path)[path[path.length - 1]];
  for (const { path, value } of set) ownParent(path)[path[path.length - 1]] = value;
  return next;
}
