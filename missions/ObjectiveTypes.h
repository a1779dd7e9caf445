#pragma once
// The kinds of objective a level lists. Only Kill counts anything; Secure and Rescue differ in
// how the scene uses them.
enum class ObjectiveTypes : int { Secure = 0, Kill = 1, Rescue = 2 };
