      *> FieldBlock: the block of SET-FIELD, GET-FIELD, NEXT-FIELD,
      *> DELETE-FIELD and GET-CONTROL-VALUE; one field of the current
      *> panel.
      *>     MOVE "CUSTOMER" TO KIV-FLD-NAME
      *>     MOVE 2 TO KIV-FLD-ROW
      *>     MOVE 14 TO KIV-FLD-COLUMN
      *>     MOVE 20 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
      *>     MOVE "X(20)" TO KIV-FLD-TEXTS
      *>     MOVE 5 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
      *>     SET KIV-SET-FIELD TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK
      *> GET-FIELD and GET-CONTROL-VALUE find the field by KIV-FLD-ID,
      *> or by KIV-FLD-NAME when the id is 0; DELETE-FIELD by the id.
      *> SET-FIELD replaces the field of that id; with id 0 it adds a
      *> field and gives it an id.
      *> NEXT-FIELD: KIV-FLD-RESULT -1 (KIV-FLD-FROM-START) starts with
      *> the first field of the panel, 0 goes on; 1 after the last.
      *> GET-CONTROL-VALUE puts the field's value into the texts as its
      *> value text (give its room in KIV-FLD-VALUE-LENGTH).
      *> Texts: the nine texts lie one after the other in KIV-FLD-TEXTS,
      *> in the order of their lengths below (a length of 0 takes no
      *> room); KIV-FLD-TEXTS-SIZE is their total. GET-FIELD with every
      *> text length 0 and KIV-FLD-TEXTS-SIZE above 0 returns all texts
      *> and sets the lengths; otherwise each text up to its length.
      *> Before using the block again:
      *>     INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
      *> sets every item back to its VALUE: the lengths of the parts,
      *> zero elsewhere (a letter or number 0 means "the default").
      *> A second block of this kind:
      *>     COPY KIVFIELD REPLACING LEADING ==KIV== BY ==OLD==.
       01  KIV-FIELD-BLOCK.
           05  KIV-FLD-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-FLD-DONE        VALUE 0.
               88  KIV-FLD-FROM-START  VALUE -1.
      *> The lengths: this table 26 bytes, 44 bytes of numbers, 74 of
      *> letters, the texts' total, then the length of each text.
           05  KIV-FLD-LENGTHS.
               10  KIV-FLD-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 26.
               10  KIV-FLD-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 44.
               10  KIV-FLD-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 74.
               10  KIV-FLD-TEXTS-SIZE  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-TEXT-LENGTHS.
      *> The picture, such as X(20) or ZZZ9.99.
                   15  KIV-FLD-FORMAT-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The caption of a push button, radio button or check box.
                   15  KIV-FLD-CAPTION-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The value shown while the data record holds none.
                   15  KIV-FLD-VALUE-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Bytes kept as they are, without code-page conversion.
                   15  KIV-FLD-RAW-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The range the value is checked against.
                   15  KIV-FLD-RANGE-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> List items; a check box's or radio button's values ("YN").
                   15  KIV-FLD-VALUE-LIST-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The status-bar hint while the field is current.
                   15  KIV-FLD-HINT-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-FLD-SPARE-TEXT-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The help key; none: the field's name.
                   15  KIV-FLD-HELP-KEY-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-TEXT-LENGTH REDEFINES KIV-FLD-TEXT-LENGTHS
                                       PIC S9(4) COMP-5 OCCURS 9.
      *> Rows and columns count cells from 0.
           05  KIV-FLD-NUMBERS.
               10  KIV-FLD-ID          PIC S9(4) COMP-5 VALUE 0.
      *> The field's control while it is shown (runtime's).
               10  KIV-FLD-CONTROL-HANDLE
                                       USAGE BINARY-LONG UNSIGNED
                                       VALUE 0.
      *> 2 and up: a further copy of a field in a repeat group, which
      *> shares the letters and texts of the field KIV-FLD-BASE-ID.
               10  KIV-FLD-OCCURRENCE  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-BASE-ID     PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-ROW         PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-COLUMN      PIC S9(4) COMP-5 VALUE 0.
      *> Where the value lies in the data record, from 0.
               10  KIV-FLD-DATA-OFFSET PIC S9(4) COMP-5 VALUE 0.
      *> Kept by the runtime: the place in the field order.
               10  KIV-FLD-SEQUENCE    PIC S9(4) COMP-5 VALUE 0.
      *> The place in the Tab order; SET-FIELD: 0 lets the runtime
      *> choose.
               10  KIV-FLD-TAB-POSITION
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The field's byte in the colour, state and control areas,
      *> from 1; 0 none.
               10  KIV-FLD-AREA-INDEX  PIC S9(4) COMP-5 VALUE 0.
      *> Size in tenths of a cell.
               10  KIV-FLD-WIDTH-TENTHS
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-HEIGHT-TENTHS
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Characters shown and typed.
               10  KIV-FLD-WIDTH       PIC S9(4) COMP-5 VALUE 0.
      *> Length of the value in the data record; 0 no value.
               10  KIV-FLD-DATA-LENGTH PIC S9(4) COMP-5 VALUE 0.
      *> List and combo boxes: the width of one item.
               10  KIV-FLD-ITEM-WIDTH  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-RESERVED-32 PIC S9(4) COMP-5 VALUE 0.
      *> The key a push button answers to.
               10  KIV-FLD-BUTTON-KEY  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-RESERVED-36 PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-GROUP-ID    PIC S9(4) COMP-5 VALUE 0.
               10  KIV-FLD-REPEAT-GROUP-ID
                                       PIC S9(4) COMP-5 VALUE 0.
      *> 0: the panel's default font.
               10  KIV-FLD-FONT-ID     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-FLD-LETTERS.
               10  KIV-FLD-NAME        PIC X(30) VALUE SPACES.
      *> Push buttons: the byte 1 marks the default button.
               10  KIV-FLD-DATA-CLASS  PIC X VALUE LOW-VALUE.
                   88  KIV-FLD-ALPHANUMERIC VALUE LOW-VALUE.
                   88  KIV-FLD-NUMERIC VALUE "n".
                   88  KIV-FLD-DATE    VALUE "d".
               10  KIV-FLD-INPUT-STATE PIC X VALUE LOW-VALUE.
                   88  KIV-FLD-UNPROTECTED  VALUE LOW-VALUE.
                   88  KIV-FLD-PROTECTED    VALUE "p".
                   88  KIV-FLD-DISPLAY-ONLY VALUE "y".
                   88  KIV-FLD-GREYED       VALUE "g".
                   88  KIV-FLD-SECURE       VALUE "s".
                   88  KIV-FLD-HIDDEN       VALUE "h".
      *> Decimal places of the stored value (with layout flag 8).
               10  KIV-FLD-STORED-DECIMALS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-FLD-RESERVED-33 PIC X(4) VALUE LOW-VALUES.
      *> "n": a numeric or date field is not filled with zeros.
               10  KIV-FLD-ZERO-FILL   PIC X VALUE LOW-VALUE.
      *> Bit value 4: a size change moves the control, 1: the help
      *> name is a selection list.
               10  KIV-FLD-DISPLAY-FLAGS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-FLD-CONTROL-FLAGS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-FLD-HELP-NAME   PIC X(8) VALUE LOW-VALUES.
               10  KIV-FLD-RESERVED-48 PIC X(8) VALUE LOW-VALUES.
               10  KIV-FLD-REQUIRED    PIC X VALUE LOW-VALUE.
                   88  KIV-FLD-MUST-BE-FILLED VALUE "y".
      *> When the converse returns because of this field: "a" on
      *> leaving it, "m" on leaving it changed, "s" when selected, "o"
      *> on leaving or selecting it.
               10  KIV-FLD-PROGRAM-CONTROL
                                       PIC X VALUE LOW-VALUE.
               10  KIV-FLD-JUSTIFY     PIC X VALUE LOW-VALUE.
                   88  KIV-FLD-LEFT    VALUE "l".
                   88  KIV-FLD-RIGHT   VALUE "r".
                   88  KIV-FLD-CENTRED VALUE "c".
      *> Fills unused positions; 0: "0" for numbers and dates, else
      *> blank.
               10  KIV-FLD-PAD-CHARACTER
                                       PIC X VALUE LOW-VALUE.
               10  KIV-FLD-RESERVED-60 PIC X VALUE LOW-VALUE.
      *> "y": the picture takes input only at its 9, A and X.
               10  KIV-FLD-SPECIAL-FORMAT
                                       PIC X VALUE LOW-VALUE.
               10  KIV-FLD-CASE        PIC X VALUE LOW-VALUE.
                   88  KIV-FLD-UPPER-CASE   VALUE "u".
                   88  KIV-FLD-LOWER-CASE   VALUE "l".
                   88  KIV-FLD-FIRST-UPPER  VALUE "f".
      *> "n": no blank inside the value.
               10  KIV-FLD-NO-EMBEDDED-BLANKS
                                       PIC X VALUE LOW-VALUE.
      *> The colour while the cursor is in the field; 0 none.
               10  KIV-FLD-ACTIVE-COLOUR
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> Line, scrolling and sorting letters of the control kind.
               10  KIV-FLD-SUB-KIND    PIC X VALUE LOW-VALUE.
      *> "v": typing starts in insert mode.
               10  KIV-FLD-EDIT-MODE   PIC X VALUE LOW-VALUE.
      *> "y": the first key typed replaces the whole value.
               10  KIV-FLD-CLEAR-ON-FIRST-KEY
                                       PIC X VALUE LOW-VALUE.
      *> "y": a number without a digit 1 to 9 is shown blank.
               10  KIV-FLD-BLANK-WHEN-ZERO
                                       PIC X VALUE LOW-VALUE.
               10  KIV-FLD-CONTROL-KIND
                                       PIC X VALUE LOW-VALUE.
                   88  KIV-FLD-DRAWN-TEXT    VALUE LOW-VALUE.
                   88  KIV-FLD-EDIT-CONTROL  VALUE "e".
                   88  KIV-FLD-PUSH-BUTTON   VALUE "p".
                   88  KIV-FLD-RADIO-BUTTON  VALUE "r".
                   88  KIV-FLD-CHECK-BOX     VALUE "c".
                   88  KIV-FLD-LIST-BOX      VALUE "l".
                   88  KIV-FLD-COMBO-BOX     VALUE "o".
                   88  KIV-FLD-VERTICAL-SCROLL-BAR VALUE "v".
                   88  KIV-FLD-HORIZONTAL-SCROLL-BAR VALUE "h".
                   88  KIV-FLD-IMAGE         VALUE "i".
      *> The colour pair; 0: the panel's field colour.
               10  KIV-FLD-COLOUR-ID   USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> The letter that selects the field from the keyboard.
               10  KIV-FLD-KEY-LETTER  PIC X VALUE LOW-VALUE.
      *> The frame: "l" default, "3" three-dimensional, "t" thin.
               10  KIV-FLD-BORDER-STYLE
                                       PIC X VALUE LOW-VALUE.
      *> Bit values: 1 keep this data offset, 2 the value is the data
      *> length long, 4 keep this area index, 8 stored decimals, 16
      *> laid out on its own.
               10  KIV-FLD-LAYOUT-FLAGS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
           05  KIV-FLD-TEXTS           PIC X(1000) VALUE LOW-VALUES.
