#pragma once

// The window layer's form over Win32: one top-level window whose windowless controls (pictures,
// labels, check boxes) it paints itself, in creation order, through the canvas into one bitmap of
// its client size, and whose edit fields, scroll boxes and page controls are child windows.

#include "platform/windows_api.h"
#include "window_logic/window_layer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::win32 {

class Surface;
class FormTimer;
class TabsControl;

class Win32Form : public window::Form {
public:
    // A hidden window of the window class `class_name` (registered on first use), which is also
    // the form's name, with `client` as its client area.
    Win32Form(std::string class_name, std::string caption, window::PixelSize client, window::Form::Border border);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    HWND handle() const { return hwnd_; }
    // What the window paints: the form's colour under its windowless controls.
    canvas::Bitmap render() const;

    const std::string& name() const override { return name_; }

    window::Picture* create_picture(const std::string& name, const window::PixelRect& place,
                                    window::Picture::Fit fit = window::Picture::Fit::Natural) override;
    window::Label* create_label(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                                canvas::Colour colour, bool auto_size = true) override;
    window::CheckBox* create_check_box(const std::string& name, const window::PixelRect& place, bool checked) override;
    window::Edit* create_edit(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                              std::string_view text) override;
    window::Timer* create_timer(const std::string& name) override;
    window::Tabs* create_tabs(const std::string& name, int pages, const std::vector<std::string>& box_names,
                              bool wheel) override;
    window::ScrollBox* create_scroll_box(const std::string& name, const window::PixelRect& place, bool wheel) override;

    void set_colour(canvas::Colour colour) override;
    void set_layered(int opacity) override;
    int applied_opacity() const override { return opacity_; }
    // The colour key cuts the window's shape wherever it shows, so that no separate shape is
    // made: the pictures are accepted and not needed.
    void set_shape_pictures(std::vector<const window::Picture*> pictures) override;

    void show() override;
    void hide() override;
    bool visible() const override;
    void bring_forward() override;
    void set_modal(bool modal) override;
    void set_stay_on_top(bool on) override;

    void set_client_size(window::PixelSize size) override;
    window::PixelPoint position() const override;
    void move_to(window::PixelPoint position) override;
    void centre_on_desktop() override;

    window::PixelSize text_size(const canvas::Font& font, std::string_view text, int wrap_width = 0) const override;

    void on_close(std::function<void()> handler) override { close_ = std::move(handler); }
    void on_visibility(std::function<void(bool shown)> handler) override { visibility_ = std::move(handler); }
    void after_first_paint(std::function<void()> work) override { first_paint_ = std::move(work); }

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void apply_layered() const;
    void disable_others();
    void enable_others();

    std::string name_;
    HWND hwnd_ = nullptr;
    HWND tips_ = nullptr;
    window::PixelSize client_;
    canvas::Colour colour_;
    bool layered_ = false;
    int opacity_ = 255;
    bool modal_ = false;
    std::vector<HWND> disabled_;  // the forms this modal one disabled while it shows
    std::unique_ptr<Surface> surface_;
    std::vector<std::unique_ptr<window::Control>> children_;  // edits, scroll boxes, page controls
    std::vector<TabsControl*> tabs_;
    std::vector<std::unique_ptr<FormTimer>> timers_;
    std::function<void()> close_;
    std::function<void(bool)> visibility_;
    std::function<void()> first_paint_;
    std::function<void()> first_paint_due_;
};

}  // namespace vetrolet::win32
