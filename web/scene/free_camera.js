// A camera of the page's own next to the game's: orbit, pan and zoom with the mouse (three's
// OrbitControls), starting from where the game's camera looks. Switched off, the game's camera shows again.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

export class FreeCamera {
  constructor(view, dom) {
    this.view = view;
    this.dom = dom;
    this.camera = new THREE.PerspectiveCamera(60, 16 / 9, 0.1, 3000);
    this.controls = null;
  }

  get on() { return !!this.controls; }

  toggle(on = !this.on) {
    if (on === this.on) return;
    if (!on) {
      this.controls.dispose();
      this.controls = null;
      this.view.eye = null;
      return;
    }
    const game = this.view.camera;
    // A little behind and above the game's view, looking at the point it looks at.
    const target = new THREE.Vector3(0, 0, -12).applyQuaternion(game.quaternion).add(game.position);
    this.camera.position.copy(game.position).add(new THREE.Vector3(0, 6, 10).applyQuaternion(game.quaternion));
    this.camera.aspect = window.innerWidth / window.innerHeight;
    this.camera.updateProjectionMatrix();
    this.controls = new OrbitControls(this.camera, this.dom);
    this.controls.target.copy(target);
    this.controls.update();
    this.view.eye = this.camera;
  }

  // Puts the camera at a position looking at a point, both in three.js's space.
  look(from, at) {
    if (!this.on) return;
    this.camera.position.copy(from);
    this.controls.target.copy(at);
    this.controls.update();
  }
}
