// The page's check of a path typed for a file or folder in the service's
// data folder: the service refuses any other, and the page says why before
// sending.  A path leaves the folder when it starts at a root or a drive
// ("/x", "\x", "c:x") or has a ".." step.
const LEAVES = [/(^|[\\/])\.\.([\\/]|$)/, /^([\\/]|[a-z]:)/i];

// Why `path` cannot be sent, or null.  `noun` names it in the refusal;
// `required` refuses an empty or blank path too.
export function pathRefusal(path, { noun = 'path', required = false } = {}) {
  if (required && path.trim() === '') return 'type a file name';
  if (LEAVES.some((pattern) => pattern.test(path))) return `the ${noun} must stay inside the data folder`;
  return null;
}
