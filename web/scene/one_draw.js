// A figure of many posed parts drawn in one draw call (and one more for its shadow): the parts
// become the bones of a single skinned mesh coloured per vertex, and stay in the tree, hidden, for
// their joints to move and for picking. Software GL pays dearly for each draw call.
import * as THREE from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';

export function drawAsOne(root) {
  root.updateMatrixWorld(true);
  const parts = [];
  root.traverse((o) => { if (o.isMesh && !o.material.transparent && !o.material.map) parts.push(o); });
  if (parts.length < 2) return;
  const toRoot = new THREE.Matrix4().copy(root.matrixWorld).invert();
  const bones = [];
  const geos = parts.map((mesh, i) => {
    const g = mesh.geometry.index ? mesh.geometry.clone() : mesh.geometry.clone().setIndex([...Array(mesh.geometry.attributes.position.count).keys()]);
    for (const name of Object.keys(g.attributes)) if (!['position', 'normal', 'uv'].includes(name)) g.deleteAttribute(name);
    g.applyMatrix4(new THREE.Matrix4().multiplyMatrices(toRoot, mesh.matrixWorld));
    const n = g.attributes.position.count;
    const rgb = mesh.material.color.toArray();
    g.setAttribute('color', new THREE.BufferAttribute(new Float32Array(n * 3).map((_, k) => rgb[k % 3]), 3));
    g.setAttribute('skinIndex', new THREE.BufferAttribute(new Uint16Array(n * 4).map((_, k) => (k % 4 ? 0 : i)), 4));
    g.setAttribute('skinWeight', new THREE.BufferAttribute(new Float32Array(n * 4).map((_, k) => (k % 4 ? 0 : 1)), 4));
    const bone = new THREE.Bone();  // rides on its part: the part's joints pose it
    mesh.add(bone);
    bones.push(bone);
    return g;
  });
  const first = parts[0].material;
  const body = new THREE.SkinnedMesh(mergeGeometries(geos), new THREE.MeshStandardMaterial({ vertexColors: true, roughness: first.roughness ?? 0.8 }));
  for (const g of geos) g.dispose();
  body.castShadow = parts.some((p) => p.castShadow);
  body.receiveShadow = parts.some((p) => p.receiveShadow);
  body.name = 'figure';
  root.add(body);
  root.updateMatrixWorld(true);
  body.bind(new THREE.Skeleton(bones), body.matrixWorld);
  // A posed figure leans, falls and stretches out beyond its rest shape: cull it generously.
  body.geometry.computeBoundingSphere();
  body.boundingSphere = body.geometry.boundingSphere.clone();
  body.boundingSphere.radius *= 1.6;
  for (const p of parts) {
    p.visible = false;
    p.material.dispose();
  }
  return body;
}
