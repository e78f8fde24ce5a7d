// Creation of a class by its name: one registry of named factories per base
// type, standing in for the runtime's type lookup and parameterless
// construction (content names behaviour classes by their short name).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// ClassRegistry<Base> maps names to factories of Base objects. Registering a
// name again replaces its factory. Lookups may come from any thread (content
// is read on a worker), so the table is guarded.
//
// Register classes from a function the start-up calls, or with a
// ClassRegistration object in a source file that is linked for another
// reason: the linker drops object files of a static library that nothing
// refers to, and their registrations with them.
template <class Base>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    static void Register(std::string name, Factory factory) {
        Table& t = Instance();
        std::unique_lock lock(t.mutex);
        t.factories[std::move(name)] = std::move(factory);
    }

    // Registers T's parameterless constructor under name.
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Base, T>, "the class must derive from the registry's base");
        Register(std::move(name), [] { return std::unique_ptr<Base>(std::make_unique<T>()); });
    }

    static bool Unregister(std::string_view name) {
        Table& t = Instance();
        std::unique_lock lock(t.mutex);
        auto it = t.factories.find(name);
        if (it == t.factories.end()) return false;
        t.factories.erase(it);
        return true;
    }

    static bool Contains(std::string_view name) {
        Table& t = Instance();
        std::shared_lock lock(t.mutex);
        return t.factories.find(name) != t.factories.end();
    }

    // A new object of the class registered under name, or nullptr when no
    // class has that name. An error raised by the class's constructor passes
    // to the caller.
    static std::unique_ptr<Base> Create(std::string_view name) {
        Factory factory;
        {
            Table& t = Instance();
            std::shared_lock lock(t.mutex);
            auto it = t.factories.find(name);
            if (it == t.factories.end()) return nullptr;
            factory = it->second;
        }
        // Called outside the lock: a constructor may itself create by name.
        return factory ? factory() : nullptr;
    }

    // The registered names in ascending order.
    static std::vector<std::string> Names() {
        Table& t = Instance();
        std::shared_lock lock(t.mutex);
        std::vector<std::string> names;
        names.reserve(t.factories.size());
        for (const auto& entry : t.factories) names.push_back(entry.first);
        return names;
    }

private:
    struct Table {
        std::shared_mutex mutex;
        std::map<std::string, Factory, std::less<>> factories;
    };

    static Table& Instance() {
        static Table table;
        return table;
    }
};

// Registers T under name in ClassRegistry<Base> when constructed; meant for a
// namespace-scope object: `engine::ClassRegistration<Behaviour, Spinner> reg("Spinner");`.
template <class Base, class T>
struct ClassRegistration {
    explicit ClassRegistration(std::string name) {
        ClassRegistry<Base>::template Register<T>(std::move(name));
    }
};

}  // namespace engine
