#pragma once
// Component types, their fields and their named operations. Content files, delayed calls,
// button bindings, animation events and scenario steps all reach the game through here, so a
// misspelt name fails when content loads rather than silently at run time.
//
//   class Door : public engine::Component {
//   public:
//       float speed = 1;
//       engine::ObjectRef hinge;
//       void Open();
//       static void reflect(engine::TypeBuilder<Door>& t) {
//           t.field("speed", &Door::speed).field("hinge", &Door::hinge).op("Open", &Door::Open);
//       }
//   };
//   BRAWL_COMPONENT(Door)   // in door.cpp
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/tasks.h"

namespace engine {

struct AnimatorController;

enum class FieldKind {
    Int, Float, Bool, String, Vec2, Vec3, Vec4, Quat, Color, Enum,
    ObjectRef, ComponentRef, TransformRef, Template,
    AudioClip, Material, Texture, Sprite, Mesh, AnimatorController, Avatar,
    List,
};
const char* field_kind_name(FieldKind kind);

struct FieldInfo;
// A field's kind as `brawl types` shows it: "float", "list of audio clip".
std::string field_kind_text(const FieldInfo& f);

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind element = FieldKind::Int;                 // for List
    std::vector<std::string> enum_names;                // for Enum (or a list of them)
    const std::type_info* ref_cpp = nullptr;            // component type for ComponentRef
    std::function<bool(const Component*)> accepts;      // for ComponentRef: is it of the right type
    std::function<void*(Component&)> address;           // the member itself
    // For List: the vector's size, resize and element address.
    std::function<size_t(void*)> list_size;
    std::function<void(void*, size_t)> list_resize;
    std::function<void*(void*, size_t)> list_element;
    // The range a number field takes, where its type gives one (TypeBuilder::range).
    std::optional<float> min, max;
    // Why a change from outside would not hold, for a field the game's rules overwrite
    // (TypeBuilder::fixed); empty for the others.
    std::string fixed;
};

enum class ArgKind { None, Int, Float, String, Object };
const char* arg_kind_name(ArgKind kind);

struct OpArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0.0f;
    std::string s;
    GameObject* object = nullptr;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// The per-frame hooks have the low bits, in Hook order.
constexpr uint32_t hook_bit(Hook h) { return 1u << static_cast<uint32_t>(h); }

// Hooks a type overrides; the runtime keeps per-hook lists so types that skip one pay nothing,
// and physics calls only the components that listen for contacts.
enum HookBits : uint32_t {
    HookUpdate = hook_bit(Hook::Update),
    HookFixedUpdate = hook_bit(Hook::FixedUpdate),
    HookLateUpdate = hook_bit(Hook::LateUpdate),
    HookGui = hook_bit(Hook::Gui),
    HookCollision = 1u << hook_count,
    HookTrigger = 2u << hook_count,
};

struct TypeInfo {
    std::string name;
    const std::type_info* cpp = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<const std::type_info*> bases;  // registered base types (TypeBuilder::base)
    uint32_t hooks = 0;
    // A mission controller's mission indices, ascending: the ones it sets up with a way to win
    // (TypeBuilder::missions). Empty for every other type.
    std::vector<int> missions;
    // A list field with one entry per mission index, when the controller has one: a placed
    // controller sets up only the indices its list gives an entry (not null) for.
    std::string mission_list;
    // Which C++ types a component of this type is (Component::as).
    mutable TypeKinship kinship;

    const FieldInfo* find_field(std::string_view n) const;
    const OpInfo* find_op(std::string_view n) const;
    // This type, or one of its registered bases, is `cpp`.
    bool is_a(const std::type_info& cpp) const;
};

// The process-wide table of types, and the game's process-wide state hooks.
class Registry {
public:
    static Registry& get();
    // Puts process-wide game state back to its start values; every new run calls them, so a
    // run in a long-lived process (a test) starts as a new process would.
    void add_static_reset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    void reset_statics() const {
        for (auto& r : resets_) r();
    }
    // Sets the game's mission index before the first scene loads (scenario "mission").
    std::function<void(int)> set_mission;
    // How many mission indices the game's per-mission tables define (0 to count - 1): the ones a
    // scenario or a command line may ask for.
    int mission_count = 0;
    TypeInfo& add(std::string name, const std::type_info& cpp);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& cpp) const;
    std::vector<const TypeInfo*> all() const;  // sorted by name

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::function<void()>> resets_;
};

namespace detail {
template <class T> struct is_ref : std::false_type {};
template <class T> struct is_ref<Ref<T>> : std::true_type { using target = T; };
template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type { using element = T; };

template <class M> void describe(FieldInfo& f) {
    if constexpr (std::is_same_v<M, bool>) f.kind = FieldKind::Bool;
    else if constexpr (std::is_enum_v<M>) { static_assert(sizeof(M) == sizeof(int)); f.kind = FieldKind::Enum; }
    else if constexpr (std::is_same_v<M, int>) f.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>) f.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) f.kind = FieldKind::String;
    else if constexpr (std::is_same_v<M, glm::vec2>) f.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, glm::vec3>) f.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, glm::vec4>) f.kind = FieldKind::Vec4;
    else if constexpr (std::is_same_v<M, glm::quat>) f.kind = FieldKind::Quat;
    else if constexpr (std::is_same_v<M, Color>) f.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<M, Template>) f.kind = FieldKind::Template;
    else if constexpr (std::is_same_v<M, std::shared_ptr<AudioClip>>) f.kind = FieldKind::AudioClip;
    else if constexpr (std::is_same_v<M, std::shared_ptr<Material>>) f.kind = FieldKind::Material;
    else if constexpr (std::is_same_v<M, std::shared_ptr<Texture>>) f.kind = FieldKind::Texture;
    else if constexpr (std::is_same_v<M, std::shared_ptr<Sprite>>) f.kind = FieldKind::Sprite;
    else if constexpr (std::is_same_v<M, std::shared_ptr<Mesh>>) f.kind = FieldKind::Mesh;
    else if constexpr (std::is_same_v<M, std::shared_ptr<AnimatorController>>) f.kind = FieldKind::AnimatorController;
    else if constexpr (std::is_same_v<M, std::shared_ptr<Avatar>>) f.kind = FieldKind::Avatar;
    else if constexpr (is_ref<M>::value) {
        using Target = typename is_ref<M>::target;
        if constexpr (std::is_same_v<Target, GameObject>) f.kind = FieldKind::ObjectRef;
        else if constexpr (std::is_same_v<Target, Transform>) f.kind = FieldKind::TransformRef;
        else {
            static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at objects, transforms or components");
            f.kind = FieldKind::ComponentRef;
            f.ref_cpp = &typeid(Target);
            f.accepts = [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; };
        }
    } else static_assert(sizeof(M) == 0, "field type not supported by the registry");
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const char* name, M T::*member, std::vector<std::string> enum_names = {}) {
        FieldInfo f;
        f.name = name;
        f.enum_names = std::move(enum_names);
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        if constexpr (detail::is_vector<M>::value) {
            using E = typename detail::is_vector<M>::element;
            FieldInfo element;
            detail::describe<E>(element);
            f.kind = FieldKind::List;
            f.element = element.kind;
            f.ref_cpp = element.ref_cpp;
            f.accepts = element.accepts;
            f.list_size = [](void* v) { return static_cast<M*>(v)->size(); };
            f.list_resize = [](void* v, size_t n) { static_cast<M*>(v)->resize(n); };
            f.list_element = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
        } else {
            detail::describe<M>(f);
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The field just added takes numbers in lo..hi only (a change from outside is refused past them).
    TypeBuilder& range(float lo, float hi) {
        info_.fields.back().min = lo;
        info_.fields.back().max = hi;
        return *this;
    }

    // The field just added is shown but not settable from outside, for `reason`.
    TypeBuilder& fixed(std::string reason) {
        info_.fields.back().fixed = std::move(reason);
        return *this;
    }

    // This type is a mission controller that sets up these mission indices; a level that places
    // it plays these (read from the content before anything runs). With `per_mission_list`,
    // only those its list field of that name has an entry for.
    TypeBuilder& missions(std::vector<int> indices, std::string per_mission_list = {}) {
        info_.missions = std::move(indices);
        info_.mission_list = std::move(per_mission_list);
        return *this;
    }
    // Missions 0 to count - 1.
    TypeBuilder& missions(int count, std::string per_mission_list = {}) {
        std::vector<int> indices(static_cast<size_t>(count > 0 ? count : 0));
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
        return missions(std::move(indices), std::move(per_mission_list));
    }

    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)()) {
        return add_op(name, ArgKind::None, [fn](T& t, const OpArg&) { finish<R>(t, [&] { return (t.*fn)(); }); });
    }
    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)(int)) {
        return add_op(name, ArgKind::Int, [fn](T& t, const OpArg& a) { finish<R>(t, [&] { return (t.*fn)(a.i); }); });
    }
    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)(float)) {
        return add_op(name, ArgKind::Float, [fn](T& t, const OpArg& a) { finish<R>(t, [&] { return (t.*fn)(a.f); }); });
    }
    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)(std::string)) {
        return add_op(name, ArgKind::String, [fn](T& t, const OpArg& a) { finish<R>(t, [&] { return (t.*fn)(a.s); }); });
    }
    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)(const std::string&)) {
        return add_op(name, ArgKind::String, [fn](T& t, const OpArg& a) { finish<R>(t, [&] { return (t.*fn)(a.s); }); });
    }
    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)(GameObject*)) {
        return add_op(name, ArgKind::Object, [fn](T& t, const OpArg& a) { finish<R>(t, [&] { return (t.*fn)(a.object); }); });
    }

    // Takes every field and operation of a registered base type.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.bases.push_back(&typeid(B));
        TypeBuilder<B> b(info_);
        if constexpr (requires { B::reflect(b); }) B::reflect(b);
        return *this;
    }

private:
    TypeInfo& info_;

    // An operation that returns a Task starts it as a stepped task of the component.
    template <class R, class Call> static void finish(T& t, Call&& call) {
        if constexpr (std::is_void_v<R>) call();
        else if constexpr (std::is_same_v<R, Task>) start_task(t, call());
        else (void)call();
    }

    template <class F>
    TypeBuilder& add_op(const char* name, ArgKind arg, F f) {
        OpInfo o;
        o.name = name;
        o.arg = arg;
        o.call = [f](Component& c, const OpArg& a) { f(static_cast<T&>(c), a); };
        info_.ops.push_back(std::move(o));
        return *this;
    }
};

template <class T> uint32_t overridden_hooks() {
    uint32_t h = 0;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= HookUpdate;
    if (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>) h |= HookFixedUpdate;
    if (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>) h |= HookLateUpdate;
    if (!std::is_same_v<decltype(&T::on_gui), void (Component::*)()>) h |= HookGui;
    if (!std::is_same_v<decltype(&T::on_collision_enter), void (Component::*)(const Collision&)>) h |= HookCollision;
    using TriggerHook = void (Component::*)(Collider&);
    if (!std::is_same_v<decltype(&T::on_trigger_enter), TriggerHook> ||
        !std::is_same_v<decltype(&T::on_trigger_stay), TriggerHook> ||
        !std::is_same_v<decltype(&T::on_trigger_exit), TriggerHook>)
        h |= HookTrigger;
    return h;
}

// The name a type registers under: its C++ name without namespaces.
std::string short_type_name(std::string_view qualified);

template <class T> bool register_type(std::string_view qualified_name) {
    TypeInfo& info = Registry::get().add(short_type_name(qualified_name), typeid(T));
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
    info.hooks = overridden_hooks<T>();
    TypeBuilder<T> b(info);
    if constexpr (requires { T::reflect(b); }) T::reflect(b);
    return true;
}

}  // namespace engine

#define BRAWL_CONCAT_INNER(a, b) a##b
#define BRAWL_CONCAT(a, b) BRAWL_CONCAT_INNER(a, b)
// Registers a component type; write it once, in the type's .cpp file.
#define BRAWL_COMPONENT(T) \
    [[maybe_unused]] static const bool BRAWL_CONCAT(brawl_registered_, __COUNTER__) = ::engine::register_type<T>(#T);
