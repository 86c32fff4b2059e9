#pragma once
// Test helper: sets a program-wide value for the life of a scope.

template <typename T>
class ValueScope {
public:
    ValueScope(T& value, T scoped) : m_value(value), m_saved(value) { m_value = scoped; }
    ~ValueScope() { m_value = m_saved; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

private:
    T& m_value;
    T m_saved;
};
