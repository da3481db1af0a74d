      *> PanelBlock: the block of SET-PANEL and GET-PANEL, the
      *> properties of one panel.
      *>     MOVE "ORDERS" TO KIV-PAN-NAME
      *>     MOVE 60 TO KIV-PAN-WIDTH
      *>     MOVE 12 TO KIV-PAN-HEIGHT
      *>     SET KIV-SET-PANEL TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-PANEL-BLOCK
      *> SET-PANEL makes the panel when the current window has none of
      *> that name and makes it the window's current panel (a window of
      *> 80 by 25 is opened first when none is open).
      *> Texts: the eight texts lie one after the other in
      *> KIV-PAN-TEXTS, in the order of their lengths below (a length
      *> of 0 takes no room); KIV-PAN-TEXTS-SIZE is their total. A
      *> caption alone:
      *>     MOVE "Order entry" TO KIV-PAN-TEXTS
      *>     MOVE 11 TO KIV-PAN-CAPTION-LENGTH KIV-PAN-TEXTS-SIZE
      *> GET-PANEL with every text length 0 and KIV-PAN-TEXTS-SIZE above
      *> 0 returns all texts (as many bytes as that size) and sets the
      *> lengths; otherwise each text up to the length given for it.
      *> Before using the block again:
      *>     INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
      *> sets every item back to its VALUE: the lengths of the parts,
      *> zero elsewhere (a letter or number 0 means "the default").
      *> A second block of this kind:
      *>     COPY KIVPANEL REPLACING LEADING ==KIV== BY ==OLD==.
       01  KIV-PANEL-BLOCK.
           05  KIV-PAN-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-PAN-DONE        VALUE 0.
      *> The lengths: this table 24 bytes, 40 bytes of numbers, 76 of
      *> letters, the texts' total, then the length of each text.
           05  KIV-PAN-LENGTHS.
               10  KIV-PAN-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 24.
               10  KIV-PAN-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 40.
               10  KIV-PAN-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 76.
               10  KIV-PAN-TEXTS-SIZE  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-TEXT-LENGTHS.
      *> The panel's title, shown beside its name in panel lists.
                   15  KIV-PAN-TITLE-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The caption of a window opened from the panel.
                   15  KIV-PAN-CAPTION-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Cursor keys (25 words), exit keys (words), key pairs.
                   15  KIV-PAN-CURSOR-KEYS-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-PAN-EXIT-KEYS-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-PAN-KEY-MAP-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-PAN-STATUS-TEXT-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-PAN-SPARE-TEXT-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-PAN-HELP-TEXT-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-TEXT-LENGTH REDEFINES KIV-PAN-TEXT-LENGTHS
                                       PIC S9(4) COMP-5 OCCURS 8.
      *> Sizes and positions are in cells.
           05  KIV-PAN-NUMBERS.
               10  KIV-PAN-WIDTH       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-HEIGHT      PIC S9(4) COMP-5 VALUE 0.
      *> Position in the window; a window opened from the panel takes
      *> it, and then it is 0 again.
               10  KIV-PAN-ROW         PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-COLUMN      PIC S9(4) COMP-5 VALUE 0.
      *> Kept by the runtime: the number of fields, of area bytes, and
      *> the length of the data record the fields' values fill.
               10  KIV-PAN-FIELD-COUNT PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-AREA-COUNT  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-DATA-LENGTH PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-HELP-KEY    PIC S9(4) COMP-5 VALUE 0.
      *> The key that leaves a field without checking it.
               10  KIV-PAN-NO-CHECK-KEY
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The field whose text the status line shows.
               10  KIV-PAN-STATUS-FIELD
                                       PIC S9(4) COMP-5 VALUE 0.
      *> -1 when the panel has a caption.
               10  KIV-PAN-CAPTION-FLAG
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The default push button's field id (cleared at each display).
               10  KIV-PAN-DEFAULT-BUTTON
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-RESERVED-12 PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-MENU-FLAG   PIC S9(4) COMP-5 VALUE 0.
      *> The scrollable size, when both are nonzero.
               10  KIV-PAN-VIRTUAL-WIDTH
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-VIRTUAL-HEIGHT
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Negative: the panel shows status-line texts.
               10  KIV-PAN-STATUS-LINE PIC S9(4) COMP-5 VALUE 0.
      *> Cell size in pixels; 0: the window's.
               10  KIV-PAN-CELL-WIDTH  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-CELL-HEIGHT PIC S9(4) COMP-5 VALUE 0.
               10  KIV-PAN-FONT-ID     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-PAN-LETTERS.
               10  KIV-PAN-NAME        PIC X(8) VALUE SPACES.
               10  KIV-PAN-MENU-NAME   PIC X(8) VALUE LOW-VALUES.
      *> Letters 16 to 27: input, numeric and data options.
               10  KIV-PAN-OPTIONS-16  PIC X(12) VALUE LOW-VALUES.
      *> Letter 28: the window's font.
               10  KIV-PAN-WINDOW-FONT USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-PAN-OPTION-29   PIC X VALUE LOW-VALUE.
               10  KIV-PAN-FLAGS-30    USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> Cells divided into 2, 4, 8 or 16 units (1 to 4; 0 whole).
               10  KIV-PAN-COLUMN-FRACTION
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-PAN-ROW-FRACTION
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-PAN-OPTIONS-33  PIC X(5) VALUE LOW-VALUES.
               10  KIV-PAN-BACKGROUND  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> Letter 39, the order of dates: "d" day, month, year; "m"
      *> month, day, year; other letters year, month, day.
               10  KIV-PAN-DATE-ORDER  PIC X VALUE LOW-VALUE.
               10  KIV-PAN-HELP-NAME   PIC X(8) VALUE LOW-VALUES.
               10  KIV-PAN-WINDOW-FLAGS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-PAN-HOOK-TEXT   PIC X(8) VALUE LOW-VALUES.
      *> A name here gives windows of the panel a companion window.
               10  KIV-PAN-COMPANION   PIC X(8) VALUE LOW-VALUES.
               10  KIV-PAN-OPTION-65   PIC X VALUE LOW-VALUE.
      *> Bit values 1, 2, 4: the window options 1, 2, 4 (KIVWIN).
               10  KIV-PAN-WINDOW-OPTIONS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-PAN-DISPLAY-OPTIONS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-PAN-OPTIONS-68  PIC X(6) VALUE LOW-VALUES.
               10  KIV-PAN-WINDOW-TYPE PIC X VALUE LOW-VALUE.
      *> Set by the runtime while the whole panel is to be painted.
               10  KIV-PAN-FULL-PAINT  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
           05  KIV-PAN-TEXTS           PIC X(2500) VALUE LOW-VALUES.
