"""The editor in a real X window, used as a person would use it.

Each test starts `pictarn` in a fresh working directory on the X server named by DISPLAY
and drives it through harness.py: real pointer moves, clicks and keys, the screen read
back from screenshots and the sound from SDL's file-writing audio driver.

    DISPLAY=:N run.py window_test.py --program build/pictarn --cur-dat build/cur.dat \\
        [--artifacts DIR] [TEST ...]

Prints one line per test and closes with "window-tests: N passed, N failed".
"""

import os
import signal
import time

import screen_layout as layout

from harness import (BLACK, COLOURS, CYAN, DARK_GREY, HEIGHT, LIGHT_GREEN, PICKER, RED, REST, WHITE, WIDTH, YELLOW,
                     Editor, Failure, Shot, ask_to_close, blocks_problem, box_pixels, cell_pixels, check_rate, check_tone,
                     confirm_exit, confirmation_pixels, drawing_pixels, ended_well, expect_signal_end, half_waves,
                     hand_click, mismatch, ms, name_in_save_dialog, off_pointer, path_options, pointer_pixels,
                     preview_pixels, run, sounding, status_pixels, stored_form, text_pixels)

NAME = "window-tests"


def options(parser):
    path_options(parser, "--program", "--cur-dat")


# ---- the tests --------------------------------------------------------------------------

def test_a_session_drawn_saved_applied_and_closed():
    """Start-up screen, a painted cell and its row and column, a colour from the picker used
    for the next cells, a name typed into Save and the file's exact bytes, the drawing as
    the pointer after Apply with its 300 Hz beep, and [Y] of the close box."""
    with Editor("session") as ed:
        drawing = [[0] * 16 for _ in range(16)]
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        # The driver's arrow at the resting place: its first white pixels.
        ed.wait_for("the pointer at its resting place", [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")])

        # The start-up screen.
        startup = []
        for x in range(30, 595, 12):
            startup += [(x, 2, CYAN, "title bar"), (x, 18, CYAN, "title bar")]
        startup += [(x, 0, YELLOW, "title bar outline") for x in range(0, 640, 16)]
        startup += [(x, 20, YELLOW, "title bar outline") for x in range(0, 640, 16)]
        startup += [(0, 10, YELLOW, "title bar outline"), (639, 10, YELLOW, "title bar outline")]
        line_x, line_y, cells = layout.grid_line_x, layout.grid_line_y, layout.grid_cells
        for k in range(cells + 1):
            for j in range(cells):
                mid = layout.cell_middle(j, j)
                startup += [(mid.x, line_y(k), RED, f"grid line y {line_y(k)}"),
                            (line_x(k), mid.y, RED, f"grid line x {line_x(k)}")]
        for r in range(cells):
            for c in range(cells):
                mid = layout.cell_middle(r, c)
                startup += [(mid.x, mid.y, BLACK, f"cell {r},{c}"),
                            (line_x(c) + 1, line_y(r) + 1, BLACK, f"cell {r},{c}"),
                            (line_x(c + 1) - 1, line_y(r + 1) - 1, BLACK, f"cell {r},{c}")]
        sw = layout.swatch
        startup += [(x, y, WHITE, "colour swatch")
                    for x in range(sw.left + 1, sw.right, 5) for y in range(sw.top + 1, sw.bottom, 5)]
        middle = ((sw.left + sw.right) // 2, (sw.top + sw.bottom) // 2)
        startup += [(sw.left, middle[1], YELLOW, "swatch outline"), (sw.right, middle[1], YELLOW, "swatch outline"),
                    (middle[0], sw.top, YELLOW, "swatch outline"), (middle[0], sw.bottom, YELLOW, "swatch outline")]
        # Sharp: each of the picture's pixels a whole block of one of its colours.
        ed.wait_for("the start-up screen", startup, extra=lambda: blocks_problem(ed.last))

        # A click paints a cell in white; the status line shows its row and column.
        ed.click(230, 140)  # row 2, column 3
        drawing[2][3] = 15
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", cell_pixels(2, 3, WHITE) + status_pixels("2,3"))

        # The colour picker, opened by the swatch.
        ed.click(560, 235)
        picker = box_pixels("Select Color")
        for r in range(2):
            for c in range(7):
                picker.append((222 + 25 * c, 222 + 25 * r, COLOURS[PICKER[r][c]], f"picker cell {r},{c}"))
                picker.append((210 + 25 * c, 222 + 25 * r, WHITE, "picker grid line"))
        ed.wait_for("the colour picker", picker)
        # Light green, held down until the picker has closed: the press stands over grid
        # cell 7,4, which it leaves as it was, while the status line follows the pointer.
        ed.press(247, 247)
        ed.wait_for("the picker closed, cell 7,4 untouched under the held button",
                    [(385, 195, BLACK, "grid under the closed picker"),
                     (305, 235, BLACK, "grid under the closed picker"),
                     (553, 255, LIGHT_GREEN, "colour swatch"),
                     (570, 258, LIGHT_GREEN, "colour swatch"),
                     (550, 256, WHITE, "swatch outline after the picker")]
                    + off_pointer(cell_pixels(7, 4, BLACK), 247, 247) + status_pixels("7,4"))
        ed.release()
        ed.move(*REST)
        ed.click(350, 200)  # row 5, column 9, in the new colour
        drawing[5][9] = 10
        ed.move(*REST)
        ed.wait_for("cell 5,9 painted light green", cell_pixels(5, 9, LIGHT_GREEN) + status_pixels("5,9"))

        # Save: a name typed, Enter, OK.
        ed.click(553, 178)
        ed.wait_for("the Save dialog",
                    box_pixels("Save!")
                    + text_pixels("Enter file name", 210, 210, CYAN, BLACK, "first line")
                    + text_pixels("[OK]  [CANCEL]", 247, 260, DARK_GREY, BLACK, "greyed buttons"))
        ed.type("Win1")
        typed = []
        for i, ch in enumerate("Win1"):
            typed += text_pixels(ch, 251 + 9 * i, 232, WHITE, BLACK, "typed name")
        ed.wait_for("the typed name", typed)
        ed.key("Return")
        ed.wait_for("the buttons after Enter", text_pixels("[OK]  [CANCEL]", 247, 260, WHITE, BLACK, "buttons"))
        saved = stored_form(drawing)
        path = os.path.join(ed.dir, "Win1.icn")
        # The held press of OK stands over cell 8,4, which it leaves as it was.
        ed.press(255, 262)
        ed.wait_for("the Save dialog closed, cell 8,4 untouched under the held button",
                    [(385, 195, BLACK, "grid under the closed dialog")]
                    + off_pointer(cell_pixels(8, 4, BLACK), 255, 262) + status_pixels("8,4"),
                    extra=lambda: None if os.path.exists(path) else "no Win1.icn in the working directory")
        ed.release()
        with open(path, "rb") as f:
            written = f.read()
        if written != saved:
            first = next((i for i in range(min(len(written), len(saved))) if written[i] != saved[i]),
                         min(len(written), len(saved)))
            raise Failure(f"Win1.icn holds {len(written)} bytes, not the {len(saved)} of the drawing's stored "
                          f"form; first difference at byte {first}")
        ed.move(*REST)
        ed.wait_for("the drawing on the grid and in the preview",
                    cell_pixels(2, 3, WHITE, 3) + cell_pixels(7, 4, BLACK, 3)
                    + cell_pixels(5, 9, LIGHT_GREEN, 3) + cell_pixels(8, 4, BLACK, 3)
                    + cell_pixels(0, 0, BLACK, 3) + cell_pixels(15, 15, BLACK, 3)
                    + preview_pixels(drawing) + status_pixels("8,4"))

        # Apply: the drawing becomes the pointer; a key ends the wait.
        ed.click(580, 148)
        ed.wait_for("Apply's message", status_pixels("Press Any Key to Continue"))
        ed.key("space")
        ed.move(60, 200)
        ed.wait_for("the drawn pointer over the black workspace",
                    pointer_pixels(60, 200, drawing) + status_pixels("Press Any Key to Continue"))
        # And the pointer follows the mouse in that shape.
        ed.move(90, 300)
        ed.wait_for("the drawn pointer after a move", pointer_pixels(90, 300, drawing) + pointer_pixels(60, 200, [[0] * 16] * 16))

        confirm_exit(ed)
        lifetime = time.monotonic() - ed.started

        # The one sound of the session: Apply's beep, 300 Hz for 500 ms.
        s = ed.samples()
        check_rate(s, lifetime)
        begin, end = sounding(s)
        check_tone(s, begin, end, 300, "Apply's beep")
        if abs(ms(end - begin) - 500) > 20:
            raise Failure(f"Apply's beep lasted {ms(end - begin):.1f} ms, not 500 ms")


def test_a_continuous_tone_sounds_until_the_next_beep():
    """Without "cur.dat" a 500 Hz tone sounds from the start; Apply's 300 Hz beep takes
    over, and after its 500 ms all is silent. The window is also resized, so that the
    picture stands letterboxed at another scale, where a click still paints its cell."""
    with Editor("no-cur-dat", with_cur_dat=False) as ed:
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        shown_at = time.monotonic()
        # Smaller than the picture at scale 2: scale 1, with black bars around it.
        ed.resize(WIDTH + 360, HEIGHT + 220)
        if (ed.scale, ed.ox, ed.oy) != (1, 180, 110):
            raise Failure(f"the layout of a 1000 x 700 window: scale {ed.scale}, corner ({ed.ox},{ed.oy})")
        ed.move(*REST)
        ed.wait_for("the title bar after the resize",
                    [(300, 3, CYAN, "title bar"), (0, 10, YELLOW, "title bar outline"),
                     (639, 10, YELLOW, "title bar outline"), (REST[0] + 1, REST[1] + 2, WHITE, "arrow")])
        corners = run(["import", "-window", ed.window, "-depth", "8", "ppm:-"])
        bars = Shot(corners, 1, 0, 0)
        for x, y in ((0, 0), (ed.ox - 1, ed.h // 2), (ed.w - 1, ed.oy - 1), (ed.w // 2, ed.h - 1)):
            if bars.rgb(x, y) != BLACK:
                raise Failure(f"the bar around the picture at window pixel ({x},{y}) is {bars.rgb(x, y)}, not black")
        ed.click(430, 380)  # row 14, column 13
        drawing = [[0] * 16 for _ in range(16)]
        drawing[14][13] = 15
        ed.move(*REST)
        ed.wait_for("cell 14,13 painted at the new scale", cell_pixels(14, 13, WHITE) + status_pixels("14,13"),
                    extra=lambda: blocks_problem(ed.last))

        # The tone has sounded for a good second by now; Apply's beep takes over.
        while time.monotonic() < shown_at + 1.5:
            time.sleep(0.05)
        apply_at = time.monotonic()
        ed.click(580, 148)
        ed.wait_for("Apply's message", status_pixels("Press Any Key to Continue"))
        message_at = time.monotonic()
        ed.key("space")
        ed.move(*REST)
        ed.wait_for("the drawn pointer", pointer_pixels(*REST, drawing))
        # Half a second of silence after the beep before the window closes.
        while time.monotonic() < message_at + 1.2:
            time.sleep(0.05)
        confirm_exit(ed)
        lifetime = time.monotonic() - ed.started

        s = ed.samples()
        check_rate(s, lifetime)
        begin, end = sounding(s)
        if ms(begin) > 1000:
            raise Failure(f"the 500 Hz tone began {ms(begin):.0f} ms after the audio device opened")
        # Where 500 Hz half waves (44 or 45 samples) give way to 300 Hz ones (73 or 74): at
        # the first longer than either would be with the other, which holds the switch.
        switch = next((start for start, length, _ in half_waves(s, begin, end) if length >= 59), None)
        if switch is None or switch == begin:
            raise Failure(f"no 500 Hz tone followed by a 300 Hz one in the audio")
        check_tone(s, begin, switch, 500, "the continuous tone")
        check_tone(s, switch, end, 300, "Apply's beep after the continuous tone")
        tone_ms = ms(switch - begin)
        earliest = (apply_at - shown_at) * 1000 - 150  # the device opens after the first frame
        latest = (message_at - ed.started) * 1000 + 50
        if not (earliest <= tone_ms <= latest):
            raise Failure(f"the 500 Hz tone sounded {tone_ms:.0f} ms; it should sound from the start until "
                          f"Apply ({earliest:.0f} to {latest:.0f} ms)")
        if abs(ms(end - switch) - 500) > 20:
            raise Failure(f"Apply's beep lasted {ms(end - switch):.1f} ms, not 500 ms")
        if ms(len(s) - end) < 500:
            raise Failure(f"only {ms(len(s) - end):.0f} ms of audio after the beep, all silent")


def test_each_click_on_apply_applies_once():
    """A click on Apply is over long before its beep and key wait are: after the key the
    editor is back in its main loop (the next click paints), not in a second Apply waiting
    for another key, and the audio holds one beep per click."""
    with Editor("apply-once") as ed:
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        rounds = 5
        for k in range(rounds):
            ed.click(580, 148)
            ed.wait_for(f"Apply's message, click {k + 1}", status_pixels("Press Any Key to Continue"))
            ed.key("space")
            ed.click(*layout.cell_middle(0, k))  # row 0, column k
            ed.move(*REST)
            ed.wait_for(f"cell 0,{k} painted after Apply's key, click {k + 1} (is Apply waiting for a key again?)",
                        cell_pixels(0, k, WHITE, 3) + status_pixels(f"0,{k}"), timeout=5)
        confirm_exit(ed)
        s = ed.samples()
        beeps = []  # stretches of sound apart by more than a few milliseconds of silence
        for start, length, value in half_waves(s, 0, len(s)):
            if value == 0:
                continue
            if beeps and start - beeps[-1][1] < 200:
                beeps[-1][1] = start + length
            else:
                beeps.append([start, start + length])
        if len(beeps) != rounds:
            raise Failure(f"{len(beeps)} beeps in the audio for {rounds} clicks on Apply: "
                          + ", ".join(f"{ms(b):.0f}-{ms(e):.0f} ms" for b, e in beeps))


def save_with_a_human_click(ed, name, drawing):
    """Save as NAME, its OK clicked as a hand does (held over cell 8,4): the dialog closes
    with the grid as it was, and NAME.icn holds the drawing."""
    name_in_save_dialog(ed, name)
    path = os.path.join(ed.dir, name + ".icn")
    hand_click(ed, 255, 262)
    ed.move(*REST)
    ed.wait_for(f"{name}.icn saved and the drawing as it was", drawing_pixels(drawing),
                extra=lambda: None if os.path.exists(path) else f"no {name}.icn in the working directory")
    with open(path, "rb") as f:
        if f.read() != stored_form(drawing):
            raise Failure(f"{name}.icn does not hold the drawing")


def test_a_click_that_closes_a_box_leaves_the_drawing():
    """Clicks of 100 ms, as a hand makes them, on a picker colour, on [N], on Save's OK and
    on Open's OK: each stands over a black cell of the grid when its box closes, and every
    cell stays as it was; the saved files hold the drawing exactly."""
    with Editor("hand-clicks") as ed:
        drawing = [[0] * 16 for _ in range(16)]
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ed.click(230, 140)  # row 2, column 3, white
        drawing[2][3] = 15
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", cell_pixels(2, 3, WHITE))

        # Light red, row 1 column 3 of the picker, over cell 7,6.
        ed.click(560, 235)
        ed.wait_for("the colour picker", box_pixels("Select Color"))
        hand_click(ed, 297, 247)
        ed.move(*REST)
        ed.wait_for("the picker closed, the swatch light red and the drawing as it was",
                    [(570, 258, COLOURS[12], "colour swatch")] + drawing_pixels(drawing))
        ed.click(350, 200)  # row 5, column 9, light red
        drawing[5][9] = 12
        ed.move(*REST)
        ed.wait_for("cell 5,9 painted light red", cell_pixels(5, 9, COLOURS[12]))

        # The exit confirmation's [N], over cell 8,8.
        ed.click(631, 10)
        ed.wait_for("the exit confirmation", confirmation_pixels())
        hand_click(ed, 320, 262)
        ed.move(*REST)
        ed.wait_for("the confirmation closed and the drawing as it was", drawing_pixels(drawing))

        # Save's OK, over cell 8,4.
        save_with_a_human_click(ed, "Held", drawing)
        saved = [row[:] for row in drawing]

        # A cell more, then Held.icn opened again with Open's OK, over cell 7,10.
        ed.click(170, 100)  # row 0, column 0
        drawing[0][0] = 12
        ed.move(*REST)
        ed.wait_for("cell 0,0 painted", cell_pixels(0, 0, COLOURS[12]))
        ed.click(580, 178)
        # The names of the list stand where box_pixels looks for the black body.
        ed.wait_for("the Open dialog", [p for p in box_pixels("Open!-") if p[1] != 205])
        ed.click(250, 209)
        ed.wait_for("Held.icn chosen", text_pixels("Held.icn", 255, 189, RED, CYAN, "chosen name"))
        hand_click(ed, 365, 241)
        ed.move(*REST)
        ed.wait_for("the Open dialog closed and the grid as in the file", drawing_pixels(saved))

        # And saved again: the same bytes.
        save_with_a_human_click(ed, "Again", saved)
        confirm_exit(ed)


def test_closing_the_window_asks_first():
    """The window manager's close asks as the close box does: the exit confirmation, [N]
    goes on drawing, [Y] or a second close ends with status 0. A request while a menu is
    open waits for it to close; one that comes with the button held where [Y] appears is
    not answered by that button. SIGTERM and SIGINT end the program at once."""
    failed = True
    ed = Editor("close-request")
    try:
        drawing = [[0] * 16 for _ in range(16)]
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ed.click(230, 140)  # row 2, column 3
        drawing[2][3] = 15
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", cell_pixels(2, 3, WHITE))
        ask_to_close(ed)
        ed.wait_for("the exit confirmation after the window was asked to close", confirmation_pixels())
        hand_click(ed, 320, 262)  # [N]
        ed.move(*REST)
        ed.wait_for("the confirmation closed and the drawing as it was", drawing_pixels(drawing))
        ed.click(250, 180)  # row 4, column 4: drawing goes on
        drawing[4][4] = 15
        ed.move(*REST)
        ed.wait_for("cell 4,4 painted after [N]", drawing_pixels(drawing))

        # With the File menu open the request waits; closing the menu lets it through.
        ed.click(20, 30)
        menu = [(4, 70, YELLOW, "File menu frame"), (60, 70, YELLOW, "File menu frame"),
                (30, 105, YELLOW, "File menu frame")]
        ed.wait_for("the File menu", menu)
        ask_to_close(ed)
        until = time.monotonic() + 0.5
        while time.monotonic() < until:
            ed.alive("with the File menu open")
            shot = ed.shot()
            problem = mismatch(shot, menu) or ("a box opened" if shot.rgb(350, 194) == CYAN else None)
            if problem:
                raise Failure(f"asked to close with the File menu open: {problem}")
        ed.click(*REST)  # a press outside the menu closes it
        ed.wait_for("the exit confirmation once the menu has closed",
                    confirmation_pixels() + [(4, 70, BLACK, "the closed menu")])
        # Asked again while the confirmation shows: the program ends.
        ask_to_close(ed)
        ended_well(ed, "a second close")
        ed.close(False)

        # [Y] after the window was asked to close.
        ed = Editor("close-request-yes")
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ask_to_close(ed)
        ed.wait_for("the exit confirmation", confirmation_pixels())
        ed.click(280, 262)
        ended_well(ed, "[Y]")
        ed.close(False)

        # The button held down over cell 8,6, where [Y] appears, when the request comes.
        ed = Editor("close-request-held")
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ed.wait_for("the pointer at its resting place", [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")])
        ed.press(285, 262)
        ed.wait_for("cell 8,6 painted under the held button", off_pointer(cell_pixels(8, 6, WHITE, 3), 285, 262))
        ask_to_close(ed)
        ed.wait_for("the exit confirmation with the button held on [Y]", off_pointer(confirmation_pixels(), 285, 262))
        ed.release()
        ed.move(*REST)
        ed.wait_for("the confirmation still up after the button was let go", confirmation_pixels())
        ed.click(320, 262)  # [N]
        ed.move(*REST)
        ed.wait_for("the confirmation closed", cell_pixels(8, 6, WHITE, 3) + cell_pixels(8, 8, BLACK, 3))

        # SIGTERM ends it at once, also with the confirmation up.
        ask_to_close(ed)
        ed.wait_for("the exit confirmation", confirmation_pixels())
        ed.proc.send_signal(signal.SIGTERM)
        expect_signal_end(ed, signal.SIGTERM)
        ed.close(False)

        ed = Editor("sigint")
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.proc.send_signal(signal.SIGINT)
        expect_signal_end(ed, signal.SIGINT)
        failed = False
    finally:
        ed.close(failed)


TESTS = [test_a_session_drawn_saved_applied_and_closed, test_a_continuous_tone_sounds_until_the_next_beep,
         test_each_click_on_apply_applies_once, test_a_click_that_closes_a_box_leaves_the_drawing,
         test_closing_the_window_asks_first]
