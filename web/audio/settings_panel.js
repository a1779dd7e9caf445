// The sound and motion settings as a small panel behind a button of the page's corner: music and
// effects volume, and reduced motion.
export function mountSettings(corner, settings) {
  const button = document.createElement('button');
  button.id = 'settings-button';
  button.title = 'Sound and motion';
  button.textContent = '⚙';
  const panel = document.createElement('div');
  panel.id = 'settings';
  panel.setAttribute('role', 'group');
  panel.setAttribute('aria-label', 'Sound and motion');
  panel.style.cssText = 'position:fixed;top:50%;left:52px;transform:translateY(-50%);z-index:21;padding:10px 12px;'
    + 'border-radius:8px;background:rgba(16,20,30,0.9);color:#eee;font:13px system-ui,sans-serif;display:none;gap:8px;';
  const slider = (label, key) => {
    const row = document.createElement('label');
    row.style.cssText = 'display:grid;grid-template-columns:64px 120px;align-items:center;gap:8px;';
    const input = Object.assign(document.createElement('input'), { type: 'range', min: 0, max: 100, value: Math.round(settings[key] * 100) });
    input.setAttribute('aria-label', label);
    input.oninput = () => settings.set({ [key]: input.value / 100 });
    row.append(label, input);
    return row;
  };
  const motion = document.createElement('label');
  const box = Object.assign(document.createElement('input'), { type: 'checkbox', checked: settings.reducedMotion });
  box.onchange = () => settings.set({ reducedMotion: box.checked });
  motion.append(box, ' Reduced motion');
  panel.append(slider('Music', 'music'), slider('Effects', 'effects'), motion);
  for (const el of [button, panel]) el.addEventListener('pointerdown', (e) => e.stopPropagation());
  button.onclick = (e) => {
    e.stopPropagation();
    panel.style.display = panel.style.display === 'none' ? 'grid' : 'none';
  };
  corner.append(button);
  document.body.append(panel);
}
