// What the page knows of the game's animation clips: how long one play of each state lasts (the
// page runs a state's clock itself between the server's updates, which come only when the state
// changes or restarts) and how long each attack's blow can land after it starts, so that the
// drawn contact falls while the game probes. Seconds, by animator and state name.
export const STATE_SECONDS = {
  hero: {
    Idle: 2, Movement: 0.8, 'Idle 0': 2.5, 'Giant Movement': 1.2, 'Idle 1': 2, Fly: 1, Carry: 1,
    'Punch 1': 0.9, 'Punch 2': 1.7, 'Punch 3': 1, 'Kick 1': 1.1, 'Kick 2': 1.1, 'Kick 3': 1.2,
    KB_p_Jab_R: 1, KB_p_Hook_L: 1, KB_p_MidKickStraight_R: 1, KB_p_SideKick_R: 1,
    'Reaction 1': 0.8, 'Reaction 2': 0.8, 'Reaction 3': 0.8, 'Reaction 4': 0.8, 'Reaction 5': 0.8,
    'Reaction 6': 0.8, 'Body Hit': 0.6, Transformation: 2, Rescue: 2, Spray: 1.5, Dead: 2,
  },
  melee_enemy: {
    Movement: 1, 'Punch 1': 1, 'Punch 2': 1.5, 'Punch 3': 1, 'Kick 1': 1.1, 'Kick 2': 1.1, 'Kick 3': 1.2,
    'Reaction 1': 0.8, 'Reaction 2': 0.8, 'Reaction 3': 0.8, 'Reaction 4': 0.8, 'Reaction 5': 0.8,
    'Reaction 6': 0.8, Death: 2.5,
  },
  street_enemy: { Firststate: 1, 'Punch 1': 0.9, 'Punch 2': 1, 'Punch 3': 1.1, 'Body Hit': 0.6, Dead: 2, 'Dead Thrown': 2.5 },
  gun_enemy: { Locomotion: 1, Aiming: 1, OfficerGun: 1.2, Shooting: 0.8, Hit: 0.5, Dead: 2 },
  rescue_faller: { Waiting: 2, Falling: 1.2 },
  rescue_hero_double: { Standing: 2, 'Lifting the boy': 4.4, 'Pulling up from the wall': 2.8, 'Rushing into the fire': 5 },
  rescue_trapped_person: { 'Calling for help': 1.6, 'Standing calm': 3 },
  training_partner: { Standing: 2, 'Jumping into the arms': 2.6, Held: 2 },
};

// The part of each attack during which its blow lands: the hero's buttons arm their windows for
// the clip's first seconds, the melee enemy's blows land in the first 0.6 s of their window (1.1 s
// for Punch 2), the street enemy's fists stay live 1.5 s and the controller's blows 0.7 s.
const BLOW_SECONDS = {
  hero: { 'Punch 1': 0.5, 'Punch 2': 1.5, 'Punch 3': 0.3, 'Kick 1': 0.4, 'Kick 2': 0.4, 'Kick 3': 0.5,
          KB_p_Jab_R: 0.7, KB_p_Hook_L: 0.7, KB_p_MidKickStraight_R: 0.7, KB_p_SideKick_R: 0.7 },
  melee_enemy: { 'Punch 1': 0.6, 'Punch 2': 1.1, 'Punch 3': 0.6, 'Kick 1': 0.6, 'Kick 2': 0.6, 'Kick 3': 0.6 },
  street_enemy: { 'Punch 1': 1.5, 'Punch 2': 1.5, 'Punch 3': 1.5 },
};

// A state's length; states the page does not know (a new clip) play in a second.
export function stateSeconds(ctrl, state) {
  return STATE_SECONDS[ctrl]?.[state] ?? 1;
}

// The normalized time of an attack's contact: a third of the way in, and well inside its window.
export function contactTime(ctrl, state) {
  const blow = BLOW_SECONDS[ctrl]?.[state];
  return blow ? Math.min(0.36, (0.7 * blow) / stateSeconds(ctrl, state)) : 0.36;
}
