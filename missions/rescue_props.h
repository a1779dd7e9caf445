#pragma once
// What each entry of RescueController's prop lists is: the scene objects that Rescue.json puts at
// these indices. Entries the game never uses are left out; the scene leaves them empty.

namespace missions::rescue_props {

// B_FreeFall, mission 0: a jumper on a ledge is caught in the street.
namespace free_fall_catch {
enum Prop : int {
    Ledge = 0,
    Onlookers = 1,
    HelpCry = 2,
    HelicopterView = 3,
    StreetView = 4,
    Gasp = 5,
    Jumper = 6,
    ParkedVan = 7,
    LedgeView = 12,
    NewsHelicopter = 13,
    LedgeCrumbling = 15,
    CatchView = 19,
    FallingJumper = 20,
    Ambulance = 21,
    CatchSpot = 22,
    NewsFlash = 23,
};
}  // namespace free_fall_catch

// Firerescue, mission 1: four people trapped by a fire, fetched two at a time.
namespace fire {
enum Prop : int {
    TrappedPerson1 = 0,
    TrappedPerson2 = 1,
    TrappedPerson3 = 2,
    TrappedPerson4 = 3,
    Fire = 4,
    Entrance = 5,
    BuildingView = 6,
    SprayPosition = 7,
    HeroRushesIn = 8,
    RushInView = 9,
    Ambulance = 10,
    SprayButton = 11,
    WaterJet = 12,
    SpraySound = 13,
    CarryMessage = 14,
    CarriedPerson = 15,
    CheeringCrowd = 16,
    RescuedPerson = 17,
    FireZone = 18,
    FireMessage = 19,
};
}  // namespace fire

// Level1 (mission 2, the boy) and Hangwithwall (mission 3, the person hanging from a wall) share
// one layout: the hero lifts the person and carries them to safety.
namespace carry {
enum Prop : int {
    IntroView = 0,
    PickUpView = 1,
    WayToSafetyView = 2,
    Lift = 3,       // the hero lifting the person, played as one animation
    Onlookers = 4,  // the boy's mother, the firefighters at the wall
    Person = 5,
    CarriedPerson = 6,
    SafeSpot = 7,
    HelpMarker = 8,
    Zone = 9,
};
}  // namespace carry

// FreeFall, mission 4: a skydiver's fall, filmed.
namespace skydive {
enum Prop : int {
    Skydiver = 0,
    Helicopter = 2,
    FallView = 3,
    FallStart = 4,
    FaceView = 6,
    CatchView = 7,
};
}  // namespace skydive

// LayonGround, mission 6: a person lying in the street is picked up.
namespace lying_person {
enum Prop : int {
    IntroView = 0,
    PickUpView = 1,
    PickUpSpot = 2,
    Grip = 3,
    LyingPerson = 4,
    CarriedPerson = 5,
    PersonZone = 6,
    SafeSpot = 7,
};
}  // namespace lying_person

}  // namespace missions::rescue_props
