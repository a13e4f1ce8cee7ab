#pragma once
// The graphics object store: every object of every open window, with typed
// fields. Program code creates objects through the plotting and figure
// functions and changes them with rt::set; the renderer and the Qt front end
// read them through the const accessors here and follow changes through a
// GraphicsListener.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace rt {

struct GraphicsObject {
    GraphicsObject() = default;
    virtual ~GraphicsObject() = default;
    // A copy with extras of its own (the store's transaction journal keeps
    // such copies of what an action changes).
    GraphicsObject(const GraphicsObject& o);
    GraphicsObject& operator=(const GraphicsObject&) = delete;
    Handle handle = 0;
    ObjectType type = ObjectType::Root;
    Handle parent = 0;
    // In creation order: the first child is drawn first (at the bottom). The
    // "Children" property lists them the other way round, newest first.
    std::vector<Handle> children;
    std::string tag;  // change through GraphicsStore::set_tag, which keeps the tag index
    bool visible = true;
    // Rarely used properties, allocated when first set (most objects are
    // single-point lines that never need them).
    struct Extras {
        Value user_data;  // "UserData"
        // Properties that only read back what was set (HandleVisibility,
        // Interruptible, FontName, ...), by canonical name.
        std::vector<std::pair<std::string, Value>> other;
    };
    std::unique_ptr<Extras> extras;
    Extras& ensure_extras() {
        if (!extras) extras = std::make_unique<Extras>();
        return *extras;
    }
};

struct RootObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::Root;
    Handle current_figure = 0;  // 0: none
    Color default_uicontrol_background{0.941176470588235, 0.941176470588235, 0.941176470588235};
    Rect screen_size{1, 1, 1920, 1080};
    Units units = Units::Pixels;
};

struct FigureObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::Figure;
    int number = 0;
    std::string name;         // "Name", shown in the title bar
    std::string layout_name;  // the layout file it was built from ("FileName"), empty for plain figures
    Color color{0.8, 0.8, 0.8};
    Rect position{100, 100, 560, 420};  // pixels
    Units units = Units::Pixels;
    Pointer pointer = Pointer::Arrow;
    Matrix pointer_cdata = Matrix::Constant(16, 16, 1.0);  // 1 black, 2 white, NaN transparent
    Handle current_axes = 0;                               // 0: none yet
    Value app_data;                                        // what guidata stores
    double panel_width = 0;                                // width of the control panel of a layout window (pixels)
};

enum class LimitMode { Auto, Manual };

struct AxesObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::Axes;
    Rect position{73, 47, 434, 342};  // pixels in the figure
    Units units = Units::Pixels;
    bool hold = false;  // "NextPlot": "add" when held, "replace" otherwise
    LimitMode xlim_mode = LimitMode::Auto, ylim_mode = LimitMode::Auto;
    double xlim[2] = {0, 1}, ylim[2] = {0, 1};  // used when the mode is Manual
    bool equal = false;                         // "axis equal": one data unit as long on x as on y
    Color color{1, 1, 1};
    bool box = true;
    Handle title = 0, xlabel = 0, ylabel = 0;  // text objects, not children
};

// How a line is drawn: everything of it but its data.
struct LineLook {
    Color color{0, 0, 1};
    LineStyle line_style = LineStyle::Solid;
    double line_width = 0.5;
    Marker marker = Marker::None;
    double marker_size = 6;
    ColorSpec marker_edge = ColorSpec::automatic();  // auto: the line's Color
    ColorSpec marker_face = ColorSpec::none();
    bool operator==(const LineLook&) const = default;
};

struct LineObject : GraphicsObject, LineLook {
    static constexpr ObjectType kind = ObjectType::Line;
    std::vector<double> x, y;  // NaN breaks the line, as in the runtime
};

struct TextObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::Text;
    double x = 0, y = 0, z = 0;      // data units of the axes
    std::vector<std::string> lines;  // "String", one entry per line
    Color color{0, 0, 0};
    double font_size = 10;  // points
    std::string font_weight = "normal";
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Middle;
    double rotation = 0;  // degrees
};

struct PatchObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::Patch;
    struct Face {
        std::vector<double> x, y;
    };
    // Filled as one path with the non-zero rule, so adjacent faces of one
    // patch show no seams.
    std::vector<Face> faces;
    ColorSpec face_color = ColorSpec::of({0, 0, 0});
    ColorSpec edge_color = ColorSpec::of({0, 0, 0});
    LineStyle line_style = LineStyle::Solid;
    double line_width = 0.5;
};

struct ControlObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::UiControl;
    ControlStyle style = ControlStyle::PushButton;
    // "String": one entry per line of a text or multi-line edit box, one per
    // item of a popup menu or list box.
    std::vector<std::string> string;
    bool string_is_list = false;  // set as a list: reads back as a list even with one entry
    double value = 0;
    double min = 0, max = 1;    // an edit box with max - min > 1 is multi-line
    std::string enable = "on";  // "on", "off", "inactive"
    std::string callback;       // callback text (see graphics/dispatch.hpp)
    std::string tooltip;
    Rect position{20, 20, 60, 20};  // pixels in the figure
    Units units = Units::Pixels;
    Color background{0.941176470588235, 0.941176470588235, 0.941176470588235};
    Color foreground{0, 0, 0};
    HAlign halign = HAlign::Center;
    double font_size = 8;
    std::string font_weight = "normal";
    int lines = 0;            // layout hint: height in text lines, 0 = one row
    double layout_width = 0;  // layout hint: width in pixels, 0 = share the row
    bool multiline() const { return max - min > 1; }
};

struct MenuObject : GraphicsObject {
    static constexpr ObjectType kind = ObjectType::UiMenu;
    std::string label;
    std::string callback;
    bool checked = false;
    bool enabled = true;
    bool separator = false;
    std::string accelerator;
};

// Told about every change of the object store. Calls arrive on the program's
// thread, synchronously, after the change is done. A transaction rolled back
// is told as changes too: objects it made are deleted, objects it deleted are
// created again, and every object it changed is reported with the property
// "" (anything may differ).
class GraphicsListener {
public:
    virtual ~GraphicsListener() = default;
    virtual void object_created(Handle) {}
    // Called before the object leaves the store (it can still be read),
    // once per object, children before their parent.
    virtual void object_deleted(Handle) {}
    // property: the canonical name ("String", "XData", "Children", ...).
    // Drawing into an axes reports "Children" of the axes as well.
    virtual void property_changed(Handle, std::string_view /*property*/) {}
};

// Lines of one point (a sample's plot draws one marker per landmark, a
// million of them for a large sample) are kept compactly: their point, their
// axes and a look shared with every line that looks alike, some 40 bytes
// each. Reading one through object(), line(), as<>() or their mutable forms
// turns it into a full LineObject for good; the accessors marked "any
// object" below read and change compact lines as they are.
class GraphicsStore {
public:
    GraphicsStore();
    ~GraphicsStore();
    GraphicsStore(const GraphicsStore&) = delete;
    GraphicsStore& operator=(const GraphicsStore&) = delete;

    bool valid(Handle h) const;                    // an open object (root included)
    const GraphicsObject& object(Handle h) const;  // throws rt::Error for an invalid handle
    ObjectType type(Handle h) const;               // any object

    // Any object; each throws rt::Error for an invalid handle.
    Handle parent(Handle h) const;
    bool visible(Handle h) const;
    void set_visible(Handle h, bool on);  // the caller reports the change
    const std::string& tag(Handle h) const;
    const Handles& children(Handle h) const;
    bool has_extras(Handle h) const;  // UserData or a read-back property was set

    // What drawing needs of a line, compact or full; nothing for another
    // object (an invalid handle throws).
    struct LineView {
        std::span<const double> x, y;
        const LineLook* look;  // valid until the store changes
        bool visible;
    };
    std::optional<LineView> line_view(Handle h) const;

    // Any line (compact or full); throw rt::Error for another object.
    LineLook line_look(Handle h) const;
    std::span<const double> line_x(Handle h) const;
    std::span<const double> line_y(Handle h) const;
    void set_line_look(Handle h, const LineLook& look);  // the caller reports the change
    void set_line_x(Handle h, std::vector<double> x);    // likewise
    void set_line_y(Handle h, std::vector<double> y);    // likewise

    // Typed access; throws rt::Error when the handle is invalid or of another type.
    const RootObject& root() const;
    const FigureObject& figure(Handle h) const;
    const AxesObject& axes(Handle h) const;
    const LineObject& line(Handle h) const;
    const TextObject& text(Handle h) const;
    const PatchObject& patch(Handle h) const;
    const ControlObject& control(Handle h) const;
    const MenuObject& menu(Handle h) const;
    template <class T>
    const T& as(Handle h) const {
        return static_cast<const T&>(typed(h, T::kind));
    }

    // Mutable access for the graphics layer itself; whoever changes an
    // object this way calls notify_changed afterwards. In a transaction the
    // object is saved first. Its children are changed only through the
    // store's own functions (create, destroy, ...), which keep them for a
    // rollback.
    GraphicsObject& mutable_object(Handle h);
    GraphicsObject& mutable_typed(Handle h, ObjectType t);  // throws on another type
    template <class T>
    T& mutable_as(Handle h) {
        return static_cast<T&>(mutable_typed(h, T::kind));
    }

    // Open figures in the order of their numbers.
    Handles figures() const;
    // The figure that holds h (h itself for a figure); 0 for the root.
    Handle figure_of(Handle h) const;

    // Creates an object as the last child of parent and tells the listeners.
    // Figures get the lowest free number. With as_child false the object is
    // not one of parent's children (an axes' title and labels).
    GraphicsObject& create(ObjectType t, Handle parent, bool as_child = true);
    // A compact line of the one point (x, y) as the last child of the axes,
    // as create(ObjectType::Line, axes) with that data and look would make it.
    Handle create_point(Handle axes, double x, double y, const LineLook& look);
    // As many such lines of one look, their points at xy as x1 y1 x2 y2 ...
    void create_points(Handle axes, const double* xy, std::size_t count, const LineLook& look);
    // Room for so many more children of h, so that a large drawing does not
    // grow the list step by step.
    void reserve_children(Handle h, std::size_t more);
    // Changes the look of many lines at once (lines that look alike are
    // changed once) and reports each line as changed in `property`. Every
    // handle must be a line.
    void restyle_lines(const Handles& lines, const std::function<void(LineLook&)>& change, std::string_view property);
    // The same for every child of h that is a line, in the order "Children"
    // lists them (newest first); other children are left as they are.
    void restyle_line_children(Handle h, const std::function<void(LineLook&)>& change, std::string_view property);
    // Deletes h with all its descendants (the root cannot be deleted).
    void destroy(Handle h);
    // Deletes several objects (and their descendants) at once: linear in the
    // number of their siblings, however many are deleted.
    void destroy(const Handles& hs);
    // Deletes every child of h (all at once: linear in their number).
    void destroy_children(Handle h);

    // Every open object with this tag, in the order findobj reports them.
    Handles with_tag(std::string_view tag) const;
    // Keeps the tag index up to date; use instead of writing GraphicsObject::tag.
    void set_tag(Handle h, std::string tag);

    void add_listener(GraphicsListener* l);
    void remove_listener(GraphicsListener* l);
    void notify_changed(Handle h, std::string_view property);
    // notify_changed for the paths that put a window back and must not fail:
    // a listener that throws (it may allocate) neither stops the others nor
    // lets the exception out; a screen it failed to tell shows the change at
    // its next repaint.
    void notify_changed_quietly(Handle h, std::string_view property) noexcept;

    // Closes every figure and starts afresh (tests, a new program run). An
    // open transaction is committed first.
    void reset();

    // A transaction: from begin_transaction on, the store keeps the state
    // before the first change of each object (a copy of a changed object,
    // a deleted object itself, a note of each object made), so that
    // rollback_transaction can put everything back as it was when memory ran
    // out in the middle of an action. Objects made in the transaction are
    // never copied; a deleted object is kept, not copied; the children of a
    // parent that only grew are noted by their count. Transactions do not
    // nest: begin_transaction is refused while one is open.
    bool transaction_open() const { return journal_ != nullptr; }
    void begin_transaction();
    // Keeps every change and ends the transaction (frees what was deleted).
    void commit_transaction() noexcept;
    // Every object back as it was at begin_transaction, with the same
    // handles; the listeners are told. It allocates nothing, so it works
    // when memory has run out. The transaction stays open from the state
    // restored.
    void rollback_transaction() noexcept;

    // How many objects the store holds, the root included. A chunk whose
    // objects are all deleted is given back, so a long session that draws and
    // clears stays the same size.
    std::size_t size() const;

    // The axes box the limits of "axis equal" are computed for. The headless
    // front end uses a fixed 560 x 420 pixel box (the default), so limits are
    // reproducible; a screen front end may switch to each axes' own size.
    void set_fixed_axes_box(bool fixed) { fixed_axes_box_ = fixed; }
    bool fixed_axes_box() const { return fixed_axes_box_; }

private:
    struct Chunk;
    struct Looks;
    struct Journal;
    struct Rollback;  // the steps of rollback_transaction
    template <class Tell>
    void tell_each(Tell&& tell) const {
        for (std::size_t i = 0; i < listeners_.size(); ++i) tell(*listeners_[i]);
    }
    // Tells every listener by `tell`; a listener's failure (it may allocate)
    // neither stops the store from telling the others nor leaves.
    template <class Tell>
    void tell_each_quietly(Tell&& tell) const noexcept {
        for (std::size_t i = 0; i < listeners_.size(); ++i) try {
                tell(*listeners_[i]);
            } catch (...) {
            }
    }
    // Where an object lives: its chunk and place, or nothing.
    struct Slot {
        Chunk* chunk = nullptr;
        std::size_t index = 0;
        explicit operator bool() const { return chunk != nullptr; }
    };

    // Where objects are kept (object_chunks.hpp and .cpp). The functions
    // marked inline are defined in the internal headers, for speed.
    inline Slot locate(Handle h) const;
    inline Slot slot_of(std::size_t id) const;
    inline Slot require(Handle h) const;  // throws for an invalid handle
    Chunk& chunk_for(std::size_t id);     // the chunk of id, made if it is not there yet
    inline std::size_t new_id();
    void forget(Slot s);  // the object's place is empty again
    // Segments and chunks emptied while a transaction kept their objects.
    void give_back_empty();

    // The transaction journal (object_journal.hpp and .cpp). In a
    // transaction, before the first change of the object at s: a copy of it
    // is kept (a full object's fields, not its children; a compact line's
    // look and flags). Nothing for an object made in the transaction.
    void save(Slot s);
    // The same for a compact line whose point is about to change.
    void save_point(Slot s);
    // The same before the data of the full line at s change (its y data, or
    // x): the old data go to the copy kept, moved rather than copied.
    void save_line_data(Slot s, bool y);
    // Before the children of the object at s change: appended is true when
    // children are only added at the end.
    void save_children(Slot s, bool appended);
    // Before the object at s is deleted: it is then kept in its place.
    inline void save_deleted(Slot s);
    // Deletes every child of the object at s, the list as it was kept as
    // save_children keeps it; the first time, moved to the journal rather
    // than copied.
    void erase_children(Slot s);
    // Before the figure numbers or the tag index change.
    void save_figure_ids();
    void save_tags();
    // Whether a change of the object at s must be saved first: a
    // transaction is open and the object was there before it began.
    inline bool to_save(Slot s) const;
    // Clears the marks of what the journal saved, so the next change of
    // those objects is saved again (a commit, or a rollback that goes on).
    void clear_saved_marks() noexcept;

    // Lines (object_lines.cpp).
    GraphicsObject& full(Slot s) const;  // the full object, a compact line made full first
    void set_line_data(Handle h, std::vector<double> values, bool y);
    // Changes the look of the line at s; false when it is not a line.
    struct LookChanges;
    bool restyle(Slot s, const std::function<void(LineLook&)>& change, LookChanges& changes);

    // The tag index (object_tags.cpp): the object at s leaves it.
    void unindex_tag(Slot s);

    const GraphicsObject& typed(Handle h, ObjectType t) const;
    void erase_tree(Handle h);

    // Objects by id in chunks of a fixed size, so that the store grows
    // without moving what it holds; a chunk whose objects are all gone is
    // given back.
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t next_id_ = 0;
    std::unique_ptr<Looks> looks_;                     // the looks compact lines share
    std::unordered_map<int, std::size_t> figure_ids_;  // figure number -> id
    std::unordered_map<std::string, std::vector<std::size_t>> tags_;
    std::vector<GraphicsListener*> listeners_;
    bool fixed_axes_box_ = true;
    std::unique_ptr<Journal> journal_;  // while a transaction is open
};

// A transaction on the store for one action: begun by the first of nested
// scopes (the others join it), committed when that scope ends. rollback()
// puts the store back as it was when the transaction began, wherever it is
// called from, and the transaction goes on from there.
class GraphicsTransaction {
public:
    GraphicsTransaction();
    ~GraphicsTransaction();
    GraphicsTransaction(const GraphicsTransaction&) = delete;
    GraphicsTransaction& operator=(const GraphicsTransaction&) = delete;
    void rollback() noexcept;

private:
    bool owner_;
};

// The one store of the process.
GraphicsStore& graphics();

}  // namespace rt
