// The address a person can follow for one the game opens: web addresses as they are, a store's
// app address ("market://details?id=…") as the store's web page; null for anything else.
// Pure, for node's test runner.
export function linkFor(address) {
  let url;
  try { url = new URL(address); } catch { return null; }
  if (url.protocol === 'https:' || url.protocol === 'http:') return url.href;
  if (url.protocol === 'market:') {
    const id = url.searchParams.get('id');
    const query = url.pathname.replace(/^\/+/, '') || url.host;
    if (id && /^[A-Za-z0-9._]+$/.test(id)) {
      if (query === 'details') return `https://play.google.com/store/apps/details?id=${id}`;
    }
    const pub = url.searchParams.get('q');
    if (query === 'search' && pub) return `https://play.google.com/store/search?q=${encodeURIComponent(pub)}&c=apps`;
  }
  return null;
}
