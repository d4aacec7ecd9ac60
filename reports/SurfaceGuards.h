// Fonts and pens held for a scope: an object made on a surface and deleted when its owner goes,
// and a selection that puts the surface's previous object back.
//
// Declare the objects before their selection: the selection ends first, so that no object is
// still selected when it is deleted (the surface would refuse, and keep it).
#pragma once

#include "reports/DrawingSurface.h"

namespace surface_calls {

struct Font {
    using Handle = FontHandle;
    using Description = FontDescription;
    static Handle Create(DrawingSurface& dc, const Description& d) { return dc.CreateFont(d); }
    static Handle Select(DrawingSurface& dc, Handle h) { return dc.SelectFont(h); }
    static void Delete(DrawingSurface& dc, Handle h) { dc.DeleteFont(h); }
};

struct Pen {
    using Handle = PenHandle;
    using Description = PenDescription;
    static Handle Create(DrawingSurface& dc, const Description& d) { return dc.CreatePen(d); }
    static Handle Select(DrawingSurface& dc, Handle h) { return dc.SelectPen(h); }
    static void Delete(DrawingSurface& dc, Handle h) { dc.DeletePen(h); }
};

}  // namespace surface_calls

// Creates the object at once and deletes it on scope exit (also when it could not be made:
// the handle is then 0, which the surface ignores).
template <typename Calls>
class SurfaceObject {
public:
    using Handle = typename Calls::Handle;

    SurfaceObject(DrawingSurface& dc, const typename Calls::Description& request)
        : m_dc(dc), m_handle(Calls::Create(dc, request))
    {
    }
    ~SurfaceObject() { Calls::Delete(m_dc, m_handle); }
    SurfaceObject(const SurfaceObject&) = delete;
    SurfaceObject& operator=(const SurfaceObject&) = delete;

    Handle handle() const { return m_handle; }
    operator Handle() const { return m_handle; }

private:
    DrawingSurface& m_dc;
    Handle m_handle;
};

// Selects objects on the surface, and on scope exit selects back the one that was selected
// before the first of them (nothing when none was selected through it, or the surface did
// not know the first one).
template <typename Calls>
class SurfaceSelection {
public:
    using Handle = typename Calls::Handle;

    explicit SurfaceSelection(DrawingSurface& dc) : m_dc(dc) {}
    SurfaceSelection(DrawingSurface& dc, Handle h) : m_dc(dc) { Select(h); }
    ~SurfaceSelection()
    {
        if (m_previous)
            Calls::Select(m_dc, m_previous);
    }
    SurfaceSelection(const SurfaceSelection&) = delete;
    SurfaceSelection& operator=(const SurfaceSelection&) = delete;

    void Select(Handle h)
    {
        const Handle before = Calls::Select(m_dc, h);
        if (!m_selected)
            m_previous = before;
        m_selected = true;
    }

private:
    DrawingSurface& m_dc;
    Handle m_previous{};
    bool m_selected = false;
};

using SurfaceFont = SurfaceObject<surface_calls::Font>;
using SurfacePen = SurfaceObject<surface_calls::Pen>;
using FontSelection = SurfaceSelection<surface_calls::Font>;
using PenSelection = SurfaceSelection<surface_calls::Pen>;
