#pragma once
// Common root of the network, message and encoder classes. Ownership is plain
// C++ (std::unique_ptr and members), so the root carries no owner tree; it
// exists so that every such object can be held and destroyed through one base.

class TIdBaseComponent {
public:
    TIdBaseComponent() = default;
    virtual ~TIdBaseComponent() = default;
    TIdBaseComponent(const TIdBaseComponent&) = delete;
    TIdBaseComponent& operator=(const TIdBaseComponent&) = delete;
};
