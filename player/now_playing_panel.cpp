/*
 * Shows the loaded track in a child window of the main window and keeps the seek bar, time text
 * and status text in step with it. updatePanel is the switch between stopped, paused and playing:
 * it rewrites the owner's nowPlaying block, tells the views and invalidates both windows, and
 * paint later draws from that block. Between those events a timer asks the Player for its
 * position, and updatePosition moves the bar and the time. Window messages and timers reach the
 * panel through the window's user data, which create sets and release clears; the other methods
 * rely on what create stored.
 */
#include "player/now_playing_panel.h"

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/cp932.h"
#include "platform/popup_menu.h"
#include "platform/status.h"
#include "platform/window_class.h"
#include "player/panel_text.h"
#include "player/player.h"
#include "player/random.h"
#include "player/rates_text.h"
#include "player/sprite.h"
#include "render/screen.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

namespace {

constexpr char kPanelClass[] = "MUSIC_PLAYER_PLAY";
constexpr int kPanelControlId = 3;
// Timer ids within the panel window. Setting a timer again under the same id replaces it, so
// repeated starts do not pile up.
constexpr UINT_PTR kPositionTimer = 1;
constexpr UINT_PTR kSpriteTimer = 2;
constexpr UINT_PTR kLoudnessHintTimer = 3;
constexpr UINT kLoudnessHintMs = 4000;
constexpr UINT kTickMs = 250;
constexpr char kPlaceholder[] = "－－－－－";

template <size_t N>
void copyCut(char (&out)[N], const char* text) {
    formats::cp932CopyCut(out, N, text, std::strlen(text));
}

// The status texts hold at most 63 bytes of the playing text; the note of a lost device
// comes first, so that a long name does not cut it off.
void setPlayingStatus(Screen& screen, const char* displayName, bool outputLost) {
    char text[320];
    std::snprintf(text, sizeof text, outputLost ? "♪（出力デバイスなし）%s を再生中..." : "♪%s を再生中...",
                  displayName ? displayName : "");
    screen.setStatusText(text, 64);
}

// The status text with the gain the song plays at, what the gain came from after it.
void formatLoudnessHint(const char* status, const LoudnessGain& gain, char (&out)[260]) {
    // The tagged flag is tested first, since albumGain says nothing about a song without tags.
    const char* source = !gain.tagged ? "タグなし" : gain.albumGain ? "アルバムゲイン" : "トラックゲイン";
    std::snprintf(out, sizeof out, "%s　音量調整 %+.1f dB（%s%s）", status, gain.db, source,
                  gain.capped ? "・ピークまで" : "");
}

// The seek bar keeps to a 16-bit range (and to as many ticks as that gives): a longer
// track has each step stand for several seconds.
constexpr int kBarSteps = 0xFFFF;

// Rounds up, so the steps fit the range: 100000 seconds need 2 seconds per step and fill 50000
// steps. The result is at least 1, which lets callers divide by it.
int32_t secondsPerStepFor(int32_t lengthSeconds) {
    return lengthSeconds <= kBarSteps ? 1 : lengthSeconds / kBarSteps + (lengthSeconds % kBarSteps != 0);
}

// The maximum is read from the bar itself, since it changes with the track.
int clampToBar(HWND bar, int position) {
    const int maximum = int(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0));
    return position < 0 ? 0 : position > maximum ? maximum : position;
}

// Null until create has stored the pointer, and again after release.
NowPlayingPanel* panelOf(HWND window) {
    return reinterpret_cast<NowPlayingPanel*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Null unless the panel is the one inside the current global player, so a message or timer that
// outlives its player is dropped.
Player* ownerOf(HWND window) {
    NowPlayingPanel* panel = panelOf(window);
    return panel && player && &player->panel == panel ? player : nullptr;
}

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // Without a panel the message falls through to DefWindowProcA, which validates the region;
        // returning 0 without painting would bring WM_PAINT back endlessly.
        if (NowPlayingPanel* panel = panelOf(window)) {
            panel->paint(window);
            return 0;
        }
        break;
    case WM_RBUTTONUP:
        // The main window's menu: its commands reach the main window.
        showMenuAtCursor(GetParent(window), IDM_MAIN,
                         TPM_RIGHTALIGN | TPM_BOTTOMALIGN);
        return 0;
    case kEndOfTrackMessage:
        if (Player* owner = ownerOf(window)) owner->onEndSyncMessage(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// DispatchMessage calls this directly for the timers, which is why panelProc has no WM_TIMER case.
// While seeking is set, position ticks do nothing, so the bar is not moved during a seek.
void CALLBACK panelTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    if (id == kSpriteTimer) {
        stepSprite();
    } else if (id == kPositionTimer && !seeking) {
        if (Player* owner = ownerOf(window)) owner->updatePosition();
    } else if (id == kLoudnessHintTimer) {
        if (NowPlayingPanel* panel = panelOf(window)) panel->endLoudnessHint();
    }
}

}  // namespace

int NowPlayingPanel::create(HWND mainWnd, HINSTANCE instance, Player* owner, Screen& screen, HWND seekBar) {
    owner_ = owner;
    screen_ = &screen;
    seekBar_ = seekBar;
    const Layout& l = screen.layout();
    // The Shift-JIS character set lets the ANSI drawing calls show code page 932 text. The font
    // stays with the panel until release, even when a later step here fails.
    font = CreateFontA(l.panelFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS UI Gothic");
    if (!registerWindowClass(instance, kPanelClass, panelProc)) return kPlayerFailed;
    RECT client = {};
    GetClientRect(mainWnd, &client);
    // A quarter of the client width, rounded down to a multiple of 4: 1000 pixels give 62 * 4 =
    // 248.
    const int width = (client.right / 16) * 4;
    const int height = client.bottom - l.bottomBand - l.topBand;
    window = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_TRANSPARENT, kPanelClass, "", WS_CHILD | WS_VISIBLE,
                             client.right - width, client.top + l.topBand, width, height, mainWnd,
                             reinterpret_cast<HMENU>(INT_PTR(kPanelControlId)), instance, nullptr);
    if (!window) return kPlayerFailed;
    // Messages sent during CreateWindowExA come before this line and find no panel, so they get
    // the default handling.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    const LONG w = screen.clientWidth, h = screen.clientHeight;
    timeTextRect = {w - l.timeRight - 16, h - l.bottomBand, w, h};
    seekBarRect.left = w - l.seekWidth - l.timeRight - 16;
    // Centred in the bottom band, then 2 pixels lower: with a height of 600, a band of 40 and a
    // bar of 20, the top is 600 - 10 - 20 + 2 = 572.
    seekBarRect.top = h - (l.bottomBand - l.seekHeight) / 2 - l.seekHeight + 2;
    seekBarRect.right = seekBarRect.left + l.seekWidth;
    seekBarRect.bottom = seekBarRect.top + l.seekHeight;

    loadSprite(window, instance, screen);
    // The sprite's timer runs until release, whatever the playback state; the position timer runs
    // only while a track plays.
    SetTimer(window, kSpriteTimer, kTickMs, panelTimerProc);
    return 0;
}

void NowPlayingPanel::release() {
    if (window) {
        // The timers stop before releaseSprite, because the sprite tick calls stepSprite without
        // looking for a panel.
        KillTimer(window, kSpriteTimer);
        KillTimer(window, kPositionTimer);
        KillTimer(window, kLoudnessHintTimer);
        // A message the library posted late finds no panel to act for.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    }
    releaseSprite();
    if (font) DeleteObject(font);
    // The cleared members make paint skip the background and the text, and keep a second release
    // from deleting the font twice.
    font = nullptr;
    owner_ = nullptr;
    screen_ = nullptr;
}

void NowPlayingPanel::paint(HWND target) {
    // BeginPaint and EndPaint run even without a screen, since they are what validates the region.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(target, &ps);
    const RECT& r = ps.rcPaint;
    if (screen_) {
        const Layout& l = screen_->layout();
        // Only the invalid rectangle is restored, shifted by the panel's place in the background
        // picture. Text and sprite follow, because whatever is drawn later covers what was there.
        screen_->copyBackground(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left + l.panelBackX,
                                r.top + l.panelBackY);
    }
    if (owner_ && screen_) drawPanelText(dc, owner_->nowPlaying, font, *screen_);
    paintSprite(dc);
    EndPaint(target, &ps);
}

void NowPlayingPanel::setSeekBarEnabled(bool enabled) {
    HWND bar = seekBar_;
    const LONG_PTR style = GetWindowLongPtrA(bar, GWL_STYLE);
    SetWindowLongPtrA(bar, GWL_STYLE, enabled ? style & ~LONG_PTR(WS_DISABLED) : style | WS_DISABLED);
    // Windows caches style data, so a style written with SetWindowLongPtrA needs this call with
    // SWP_FRAMECHANGED to take effect.
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void NowPlayingPanel::startPositionTimer() { SetTimer(window, kPositionTimer, kTickMs, panelTimerProc); }

void NowPlayingPanel::stopPositionTimer() { KillTimer(window, kPositionTimer); }

// With hasEvent false this is a position report, and the event passed along is a mere filler. A
// null stripText means there is no text to pass on.
void NowPlayingPanel::tellViews(bool hasEvent, PanelEvent event, int playControl, const char* stripText) {
    const PlayerViews& views = owner_->events.views;
    if (views.shown) views.shown(views.viewer, {*owner_, hasEvent, event, playControl, stripText});
}

// Started needs a displayName, a block and tags already stored in nowPlaying; the other events use
// neither block nor typeName, and accept a null displayName.
void NowPlayingPanel::updatePanel(PanelEvent event, const char* displayName, const FileInfoBlock* block,
                                  const char* typeName) {
    NowPlaying& n = owner_->nowPlaying;
    Screen& screen = *screen_;
    n.explorerMode = settings->MP;
    n.playlistMode = settings->PP;
    HWND bar = seekBar_;
    int playControl = 0;
    const char* stripText = nullptr;

    // A hint that says the song plays goes when it no longer does.
    if (event != PanelEvent::Resumed) endLoudnessHint();
    switch (event) {
    case PanelEvent::Stopped: {
        n.state = 0;
        positionShown = 0;
        secondsPerStep = 1;
        screen.setTimeText("--:--/--:--");
        SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
        SendMessageA(bar, TBM_SETPOS, TRUE, 0);
        SendMessageA(bar, TBM_CLEARTICS, TRUE, 0);
        setSeekBarEnabled(false);
        stopPositionTimer();
        screen.setStatusText("♪停止中...");
        stripText = "♪停止中...";
        const int8_t explorerMode = n.explorerMode, playlistMode = n.playlistMode;
        // This wipes the tags too, so those of the next track must be stored after Stopped, not
        // before. The two modes are carried across the reset.
        n = NowPlaying();
        n.explorerMode = explorerMode;
        n.playlistMode = playlistMode;
        copyCut(n.titleText, kPlaceholder);
        copyCut(n.artistText, kPlaceholder);
        copyCut(n.typeText, kPlaceholder);
        copyCut(n.ratesText, "－－/－－");
        copyCut(n.lengthText, "--:--");
        playControl = IDC_PLAY;
        // Called before setSprite changes the sprite; Resumed and Started go back to savedMode and
        // savedFacing.
        rememberWalk();
        setSprite(0, 1, 2);
        break;
    }
    case PanelEvent::Paused:
        n.state = 2;
        stopPositionTimer();
        screen.setStatusText("♪一時停止中...");
        stripText = "♪一時停止中...";
        playControl = IDC_RESUME;
        rememberWalk();
        // The remainder picks one of the modes 3, 4 and 5: a draw of 7 gives 3 + 1 = 4.
        setSprite(int8_t(3 + randomNext31() % 3), 1, 2);
        break;
    case PanelEvent::Resumed:
        // The bar and the track texts are left as they were, since pausing did not change them.
        n.state = 1;
        startPositionTimer();
        setPlayingStatus(screen, displayName, outputLost_);
        playControl = IDC_PAUSE;
        setSprite(sprite.savedMode, 1, sprite.savedFacing);
        break;
    case PanelEvent::Started: {
        n.state = 1;
        char baseName[64];
        const size_t nameLength = std::strlen(displayName);
        const ptrdiff_t dot = formats::cp932FindLast(displayName, nameLength, '.');
        // The title for songs without one: "song.mp3" gives "song", and a name without a dot is
        // taken whole.
        formats::cp932CopyCut(baseName, sizeof baseName, displayName, dot < 0 ? nameLength : size_t(dot));

        // Compared as a double first, because converting a value outside int's range is undefined.
        // A NaN fails the comparison and also ends as INT32_MAX.
        const int seconds = block->length < double(INT32_MAX) ? int(block->length) : INT32_MAX;
        secondsPerStep = secondsPerStepFor(seconds);
        // The range's own messages: the 16-bit halves of TBM_SETRANGE may be read signed.
        SendMessageA(bar, TBM_SETRANGEMIN, FALSE, 0);
        // Rounded up so that a last partial step has its place: 100001 seconds at 2 per step give
        // 50001.
        SendMessageA(bar, TBM_SETRANGEMAX, FALSE, seconds / secondsPerStep + (seconds % secondsPerStep != 0));
        SendMessageA(bar, TBM_SETPOS, TRUE, 0);
        SendMessageA(bar, TBM_CLEARTICS, TRUE, 0);
        setSeekBarEnabled(true);
        startPositionTimer();

        const TagRecord& tags = n.tags;
        copyCut(n.titleText, isBlankText(tags.title) ? baseName : tags.title);
        // A blank artist or a missing type name leaves the text already there, which after Stopped
        // is the placeholder.
        if (!isBlankText(tags.artist)) copyCut(n.artistText, tags.artist);
        if (typeName) copyCut(n.typeText, typeName);
        formatRatesText(block->formatText, sizeof block->formatText, n.ratesText);
        n.lengthSeconds = seconds;
        // Minutes are not carried into hours: 3725 seconds read "62:05".
        std::snprintf(n.lengthText, sizeof n.lengthText, "%02d:%02d", seconds / 60, seconds % 60);
        setSprite(sprite.savedMode, 1, sprite.savedFacing);
        playControl = IDC_PAUSE;
        setPlayingStatus(screen, displayName, outputLost_);
        char time[64];
        std::snprintf(time, sizeof time, "00:00/%02d:%02d", seconds / 60, seconds % 60);
        screen.setTimeText(time);
        // Comes after setPlayingStatus, because the hint is built from the screen's current status
        // text.
        showLoudnessHint();
        break;
    }
    }
    // Told after the switch, so that the views find the nowPlaying block complete.
    tellViews(true, event, playControl, stripText);
    InvalidateRect(screen.window, nullptr, TRUE);
    InvalidateRect(window, nullptr, TRUE);
}

void NowPlayingPanel::showLoudnessHint() {
    // Takes down an earlier hint with its timer first, so the new one gets its full time.
    endLoudnessHint();
    const LoudnessGain& gain = owner_->loudness;
    if (!gain.applied || !screen_) return;
    char hint[260];
    formatLoudnessHint(screen_->statusText, gain, hint);
    // The value is kept for endHint; 0 stands for no hint showing.
    loudnessHint_ = screen_->showHint(hint);
    SetTimer(window, kLoudnessHintTimer, kLoudnessHintMs, panelTimerProc);
}

void NowPlayingPanel::endLoudnessHint() {
    if (!loudnessHint_) return;
    // A Windows timer repeats until killed, so ending the hint is also what makes it fire just
    // once.
    KillTimer(window, kLoudnessHintTimer);
    if (screen_) screen_->endHint(loudnessHint_);
    loudnessHint_ = 0;
}

void NowPlayingPanel::showOutputLost(bool lost, const char* displayName) {
    if (lost == outputLost_) return;
    // Recorded even when nothing plays, so the next Started or Resumed shows the right status
    // text.
    outputLost_ = lost;
    if (owner_->nowPlaying.state != 1 || !screen_) return;
    setPlayingStatus(*screen_, displayName, lost);
    InvalidateRect(screen_->window, nullptr, TRUE);
}

void NowPlayingPanel::movedTo(double seconds) {
    // Set even without a bar. After a jump to 90 seconds the next tick measures from 90 and does
    // not take the jump for elapsed time.
    positionShown = int32_t(seconds);
    if (!seekBar_ || secondsPerStep <= 0) return;
    // A move the bar did not make itself (the user's is there already).
    const int step = clampToBar(seekBar_, int(seconds / secondsPerStep));
    // Nothing is sent or redrawn when the bar already stands on the step.
    if (step == int(SendMessageA(seekBar_, TBM_GETPOS, 0, 0))) return;
    SendMessageA(seekBar_, TBM_SETPOS, TRUE, step);
    SendMessageA(seekBar_, TBM_CLEARSEL, FALSE, 0);
    SendMessageA(seekBar_, TBM_SETSELEND, FALSE, step);
    if (screen_ && screen_->window) InvalidateRect(screen_->window, &seekBarRect, TRUE);
}

void NowPlayingPanel::updatePosition(double s) {
    const NowPlaying& n = owner_->nowPlaying;
    // The views hear of every measure: the feed has no other way to the position of a
    // track the library does not play.
    if (int(s) > n.lengthSeconds) {
        tellViews(false, PanelEvent::Started, 0, nullptr);
        return;
    }

    HWND bar = seekBar_;
    int b = clampToBar(bar, int(SendMessageA(bar, TBM_GETPOS, 0, 0)));
    // With 1 second per step and 10 shown, 11.2 moves the bar and makes positionShown 11; exactly
    // 11.0 does not yet.
    if (s - positionShown > secondsPerStep) {
        // One step per tick at most: the time shown follows the bar, not the measured one.
        SendMessageA(bar, TBM_SETPOS, TRUE, b + 1);
        SendMessageA(bar, TBM_CLEARSEL, FALSE, 0);
        // Read back, because at the end of the range the bar does not take b + 1.
        b = clampToBar(bar, int(SendMessageA(bar, TBM_GETPOS, 0, 0)));
        SendMessageA(bar, TBM_SETSELEND, FALSE, b);
        InvalidateRect(screen_->window, &seekBarRect, TRUE);
        positionShown = int32_t(s);
    } else if (s < positionShown) {
        // The position went backwards. Without this the difference above would stay negative, and
        // the bar would stand still until the old position was passed.
        positionShown = int32_t(s);
    }
    // The bar's time, to the measured second within its step.
    const int64_t stepStart = int64_t(b) * secondsPerStep;
    const int64_t within = int64_t(s) - stepStart;
    // Held within the bar's step: at step 10 of 2 seconds, a measure of 23 shows 21 and one of 19
    // shows 20.
    const int elapsed = int(stepStart + (within < 0 ? 0 : within >= secondsPerStep ? secondsPerStep - 1 : within));
    const int total = n.lengthSeconds;
    char time[64];
    std::snprintf(time, sizeof time, "%02d:%02d/%02d:%02d", elapsed / 60, elapsed % 60, total / 60, total % 60);
    screen_->setTimeText(time);
    // The extra 64 bytes hold the fixed words and the time around the longest title.
    char strip[sizeof n.titleText + 64];
    std::snprintf(strip, sizeof strip, "♪%s を再生中...　%02d:%02d", n.titleText, elapsed / 60, elapsed % 60);
    InvalidateRect(screen_->window, &timeTextRect, TRUE);
    tellViews(false, PanelEvent::Started, 0, strip);
}

// Shows a change of mode at once. The next updatePanel copies both modes from settings again, so a
// mode stored only here would not last.
void NowPlayingPanel::showPlayModes(int8_t explorerMode, int8_t playlistMode) {
    owner_->nowPlaying.explorerMode = explorerMode;
    owner_->nowPlaying.playlistMode = playlistMode;
    InvalidateRect(window, nullptr, TRUE);
}
