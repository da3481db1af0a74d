      *> WindowBlock: the block of OPEN-WINDOW, SET-WINDOW, GET-WINDOW
      *> and RESIZE-COMPANION.
      *>     MOVE "MAINWIN" TO KIV-WIN-NAME
      *>     MOVE 70 TO KIV-WIN-COLUMNS
      *>     MOVE 20 TO KIV-WIN-ROWS
      *>     SET KIV-OPEN-WINDOW TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-WINDOW-BLOCK
      *> OPEN-WINDOW with 0 columns and a panel name in KIV-WIN-PANEL
      *> opens a window sized from that panel and named after it.
      *> GET-WINDOW finds the window by KIV-WIN-NAME, or by
      *> KIV-WIN-NUMBER when the name is blank (0: the newest window);
      *> with a caption length of 0 it returns the whole caption and
      *> sets the length. It may lower KIV-WIN-CAPTION-SIZE: before
      *> using the block again,
      *>     INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
      *> which sets every item back to its VALUE.
      *> A second block of this kind:
      *>     COPY KIVWIN REPLACING LEADING ==KIV== BY ==OLD==.
       01  KIV-WINDOW-BLOCK.
           05  KIV-WIN-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-WIN-DONE        VALUE 0.
      *> The lengths: this table 10 bytes, 42 bytes of numbers, 38 of
      *> letters, the room for the caption, the caption's length.
           05  KIV-WIN-LENGTHS.
               10  KIV-WIN-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 10.
               10  KIV-WIN-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 42.
               10  KIV-WIN-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 38.
               10  KIV-WIN-CAPTION-SIZE
                                       PIC S9(4) COMP-5 VALUE 80.
               10  KIV-WIN-CAPTION-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Sizes and positions are in cells unless said otherwise.
           05  KIV-WIN-NUMBERS.
      *> 1 to 49, given by OPEN-WINDOW.
               10  KIV-WIN-NUMBER      PIC S9(4) COMP-5 VALUE 0.
      *> Number of the parent window, 0 for a top-level window.
               10  KIV-WIN-PARENT      PIC S9(4) COMP-5 VALUE 0.
      *> The system window's handle, 0 while there is none (runtime's).
               10  KIV-WIN-HANDLE      USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-COLUMNS     PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-ROWS        PIC S9(4) COMP-5 VALUE 0.
      *> Position: rows of 4 pixels down, columns of 2 pixels across
      *> (pixels when KIV-WIN-OPTIONS has the value 128).
               10  KIV-WIN-POSITION-ROW
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-POSITION-COLUMN
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The scrollable size; 0 at open: the visible size.
               10  KIV-WIN-VIRTUAL-COLUMNS
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-VIRTUAL-ROWS
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Scroll origin: the first column and row in view.
               10  KIV-WIN-FIRST-COLUMN
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-FIRST-ROW   PIC S9(4) COMP-5 VALUE 0.
      *> -1 when the panel has a caption (taken from the panel).
               10  KIV-WIN-CAPTION-FLAG
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Nonzero: the window has a menu bar.
               10  KIV-WIN-MENU-FLAG   PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-MENU-HANDLE USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
      *> Cell size in pixels; 0 at open: 8 by 16.
               10  KIV-WIN-CELL-WIDTH  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-CELL-HEIGHT PIC S9(4) COMP-5 VALUE 0.
      *> -1: a companion window is to be made; then the rows it takes.
               10  KIV-WIN-COMPANION   PIC S9(4) COMP-5 VALUE 0.
      *> 8 times the cell width and 16 times the cell height
      *> (runtime's).
               10  KIV-WIN-SCALE-WIDTH PIC S9(4) COMP-5 VALUE 0.
               10  KIV-WIN-SCALE-HEIGHT
                                       PIC S9(4) COMP-5 VALUE 0.
           05  KIV-WIN-LETTERS.
               10  KIV-WIN-NAME        PIC X(8) VALUE SPACES.
      *> The current panel; for OPEN-WINDOW the panel to open from.
               10  KIV-WIN-PANEL       PIC X(8) VALUE LOW-VALUES.
               10  KIV-WIN-MENU-NAME   PIC X(8) VALUE LOW-VALUES.
               10  KIV-WIN-BACKGROUND  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-TYPE        PIC X VALUE LOW-VALUE.
                   88  KIV-WIN-MENU-WINDOW VALUE "m".
      *> 1: every panel of the window is painted again.
               10  KIV-WIN-PAINT-STATE USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-PAINT-STATE-2
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-PANEL-FLAGS USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> "y": the window never gets a system window; "a" and "i" are
      *> applied once by SET-WINDOW.
               10  KIV-WIN-SHOW        PIC X VALUE LOW-VALUE.
                   88  KIV-WIN-NEVER-SHOWN VALUE "y".
      *> "n": no scroll bars; "x": SET-WINDOW places the window again.
               10  KIV-WIN-SCROLL-BARS PIC X VALUE LOW-VALUE.
                   88  KIV-WIN-NO-SCROLL-BARS VALUE "n".
               10  KIV-WIN-CELL-CURSOR USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> Bit values: 1 three-dimensional look, 2 sizes in hundredths
      *> of an inch, 4 companion, 8 tab control, 16 the first size is
      *> the smallest, 32 status bar, 64 sibling panes follow its
      *> scrolling, 128 position in pixels.
               10  KIV-WIN-OPTIONS     USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-FONT        USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> The panel's cell fractions for columns and rows.
               10  KIV-WIN-COLUMN-FRACTION
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-ROW-FRACTION
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> Bit values: 1 a help button in the caption (the system menu
      *> then keeps only Move and Close), 2 the window does not paint
      *> over the controls inside it.
               10  KIV-WIN-STATE-BITS  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-WIN-SPARE       PIC X VALUE LOW-VALUE.
      *> The caption, KIV-WIN-CAPTION-LENGTH characters of it.
           05  KIV-WIN-CAPTION         PIC X(80) VALUE LOW-VALUES.
