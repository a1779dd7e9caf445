// The game's space is left-handed (z forward), three.js's right-handed: mirror z.
export function setPosition(v, p) { v.set(p[0], p[1], -p[2]); }
// A game point raised by `lift` metres, into `v`.
export function setLiftedPosition(v, p, lift) { v.set(p[0], p[1] + lift, -p[2]); return v; }
export function setRotation(q, r) { q.set(-r[0], -r[1], r[2], r[3]); }
export function setScale(v, s) { v.set(s[0], s[1], s[2]); }
