      *> Text typed into a row of a repeat group bound to the program's
      *> own table (a text field and an edit control in each row), and
      *> the group scrolled by a click on its scroll bar while the cursor
      *> stays in the field, through kiv with an input script
      *> (scroll_edit.keys): first in the text field, then in the edit
      *> control. Then converses that each end on F1 in the field they
      *> should: a text field after the edit control, the edit control
      *> of row 2 reached by filling the text field, a new session, a
      *> page down, and a new session after it. The table holds what was
      *> typed, in the row it was typed into, and no other row changed.
      *> Through dm6local the converse ends at once and the table stays.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SCROLL-EDIT.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVRGRP.
       COPY KIVRGBND.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-ROW                      PIC 99.
      *> The field and the table row the cursor starts on.
       01  WS-START-FIELD              PIC 9 VALUE 1.
       01  WS-START-ROW                PIC 99 VALUE 1.
       01  WS-FIRST-WANT               PIC 99.
       COPY TESTKEYS.
      *> The test keys with PgUp and PgDn, which page the group.
       01  WS-GROUP-KEYS.
           05  WS-GROUP-CURSOR-KEYS    PIC X(28).
           05  FILLER                  PIC S9(4) COMP-5 VALUE 329.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 337.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 315.
       01  ITEM-TABLE.
           05  ITEM-ROW                OCCURS 10.
               10  ITEM-CODE           PIC X(5).
               10  ITEM-NOTE           PIC X(5).
       01  WS-ROW-WANT                 PIC X(10) OCCURS 10.
       COPY TESTCNVB REPLACING ==:DATA-SIZE:== BY ==5==.
           05  WS-RECORD               PIC X(10).
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-AND-DEFINE
      *> Typed into row 1's ITEM, then a click on the bar's down arrow:
      *> the rows move by one under the cursor before F1 leaves ITEM.
           PERFORM CONVERSE-ITEMS
           MOVE "key that ended the first" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE "WIDGT" TO WS-ROW-WANT(1)(1:5)
           PERFORM CHECK-ROWS
           PERFORM READ-GROUP
           MOVE "first row after the click" TO WS-LABEL
           MOVE KIV-RPG-FIRST-OCCURRENCE TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
      *> Row 1's NOTE, an edit control, typed into and scrolled by the
      *> bar as ITEM was.
           MOVE 3 TO WS-START-FIELD
           MOVE 1 TO WS-START-ROW
           PERFORM CONVERSE-ITEMS
           MOVE "key that ended the second" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE "EDIT1" TO WS-ROW-WANT(1)(6:5)
           PERFORM CHECK-ROWS
      *> Ended from the edit control, then ITEM of row 2: its keys go to
      *> ITEM, not to the control the focus was left on. ITEM filled
      *> skips on to NOTE of row 2, which has its own control and takes
      *> what is typed next.
           MOVE 3 TO WS-START-FIELD
           MOVE 1 TO WS-START-ROW
           MOVE "F1 in NOTE" TO WS-LABEL
           PERFORM CONVERSE-TO-F1
           MOVE "NOTE " TO WS-ROW-WANT(1)(6:5)
           PERFORM CHECK-ROWS
           MOVE 1 TO WS-START-FIELD
           MOVE 2 TO WS-START-ROW
           PERFORM CONVERSE-ITEMS
           MOVE 3 TO WS-START-FIELD
           MOVE "F1 in NOTE of row 2" TO WS-LABEL
           PERFORM CHECK-F1-IN-START-FIELD
           MOVE "row of NOTE at F1" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-OCCURRENCE TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "ABCDEXY   " TO WS-ROW-WANT(2)
           PERFORM CHECK-ROWS
           PERFORM END-SESSION
      *> A new session after one that ended in the edit control.
           PERFORM OPEN-AND-DEFINE
           MOVE 1 TO WS-START-FIELD
           MOVE 1 TO WS-START-ROW
           MOVE "F1 in ITEM in a new session" TO WS-LABEL
           PERFORM CONVERSE-TO-F1
           MOVE "NEWS" TO WS-ROW-WANT(1)(1:4)
           PERFORM CHECK-ROWS
      *> PgDn from ITEM of row 1 shows rows 5 to 8 and puts the cursor
      *> on ITEM of row 5, which takes the typing.
           MOVE "F1 after the page down" TO WS-LABEL
           PERFORM CONVERSE-TO-F1
           MOVE "occurrence after the page down" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-OCCURRENCE TO WS-GOT
           MOVE 5 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE 4 TO WS-FIRST-WANT
           PERFORM CHECK-FIRST-ROW
           MOVE "FIVE" TO WS-ROW-WANT(5)(1:4)
           PERFORM CHECK-ROWS
      *> NOTE of row 1, out of view after the page down.
           MOVE 3 TO WS-START-FIELD
           MOVE "F1 in NOTE after the page down" TO WS-LABEL
           PERFORM CONVERSE-TO-F1
           MOVE "ONE  " TO WS-ROW-WANT(1)(6:5)
           PERFORM CHECK-ROWS
           PERFORM END-SESSION
      *> A new session after the page down: typed into ITEM of row 1 and
      *> scrolled by the bar, as in the first session.
           PERFORM OPEN-AND-DEFINE
           MOVE 1 TO WS-START-FIELD
           MOVE "F1 after the page-down session" TO WS-LABEL
           PERFORM CONVERSE-TO-F1
           MOVE "AGN" TO WS-ROW-WANT(1)(1:3)
           PERFORM CHECK-ROWS
           MOVE 1 TO WS-FIRST-WANT
           PERFORM CHECK-FIRST-ROW
           PERFORM END-SESSION
      *> dm6local: no input can come; the table stays as it is.
           MOVE 2 TO WS-WHICH
           MOVE 1 TO WS-START-FIELD
           MOVE 1 TO WS-START-ROW
           MOVE "dm6local" TO WS-ENTRY
           PERFORM OPEN-AND-DEFINE
           PERFORM CONVERSE-ITEMS
           MOVE "key that ended it" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           PERFORM CHECK-ROWS
           PERFORM END-SESSION

           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the table holds what was typed before scrolling"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       CONVERSE-ITEMS.
           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           MOVE WS-START-FIELD TO KIV-CNV-CURSOR-FIELD-ID
           MOVE WS-START-ROW TO KIV-CNV-CURSOR-OCCURRENCE
           PERFORM CONVERSE-PANEL.

      *> A converse from the start field that F1 ends there (WS-LABEL
      *> names it).
       CONVERSE-TO-F1.
           MOVE WS-LABEL TO WS-TEXT-GOT
           PERFORM CONVERSE-ITEMS
           MOVE WS-TEXT-GOT TO WS-LABEL
           PERFORM CHECK-F1-IN-START-FIELD.

      *> F1 ended the converse with the cursor in WS-START-FIELD.
       CHECK-F1-IN-START-FIELD.
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE KIV-CNV-CURSOR-FIELD-ID TO WS-GOT
           MOVE WS-START-FIELD TO WS-WANT
           PERFORM CHECK-VALUE.

       CHECK-ROWS.
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 10
               MOVE SPACES TO WS-LABEL
               STRING "table row " WS-ROW DELIMITED BY SIZE
                   INTO WS-LABEL
               MOVE ITEM-ROW(WS-ROW) TO WS-TEXT-GOT
               MOVE WS-ROW-WANT(WS-ROW) TO WS-TEXT-WANT
               PERFORM CHECK-TEXT
           END-PERFORM.

       OPEN-AND-DEFINE.
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 10
               MOVE "ROW" TO ITEM-CODE(WS-ROW)(1:3)
               MOVE WS-ROW TO ITEM-CODE(WS-ROW)(4:2)
               MOVE "NOTE" TO ITEM-NOTE(WS-ROW)(1:4)
               MOVE WS-ROW(2:1) TO ITEM-NOTE(WS-ROW)(5:1)
               MOVE ITEM-ROW(WS-ROW) TO WS-ROW-WANT(WS-ROW)
           END-PERFORM
           MOVE SPACES TO WS-RECORD
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
           MOVE 10 TO KIV-PAN-DATA-LENGTH
           MOVE WS-KEY-LISTS(1:28) TO WS-GROUP-CURSOR-KEYS
           MOVE 32 TO KIV-PAN-CURSOR-KEYS-LENGTH
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH
           MOVE 34 TO KIV-PAN-TEXTS-SIZE
           MOVE WS-GROUP-KEYS TO KIV-PAN-TEXTS(1:34)
           PERFORM SET-PANEL
      *> ITEM in row 3 from column 2; the bar in column 20, four rows.
           PERFORM NEW-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 3 TO KIV-FLD-ROW
           MOVE 2 TO KIV-FLD-COLUMN
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 5 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "ITEM" TO KIV-FLD-NAME
           MOVE 4 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(5)" TO KIV-FLD-TEXTS(1:4)
           PERFORM SET-FIELD
      *> NOTE beside it, an edit control: the window system keeps its
      *> text while it is typed.
           PERFORM NEW-FIELD
           MOVE 3 TO KIV-FLD-ID
           MOVE 2 TO KIV-FLD-TAB-POSITION
           MOVE 3 TO KIV-FLD-ROW
           MOVE 9 TO KIV-FLD-COLUMN
           MOVE 5 TO KIV-FLD-DATA-OFFSET
           MOVE 5 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "NOTE" TO KIV-FLD-NAME
           SET KIV-FLD-EDIT-CONTROL TO TRUE
           MOVE 4 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(5)" TO KIV-FLD-TEXTS(1:4)
           PERFORM SET-FIELD
           PERFORM NEW-FIELD
           MOVE 2 TO KIV-FLD-ID
           MOVE 3 TO KIV-FLD-ROW
           MOVE 20 TO KIV-FLD-COLUMN
           MOVE 10 TO KIV-FLD-WIDTH-TENTHS
           MOVE 40 TO KIV-FLD-HEIGHT-TENTHS
           MOVE "ITEM-BAR" TO KIV-FLD-NAME
           SET KIV-FLD-VERTICAL-SCROLL-BAR TO TRUE
           SET KIV-FLD-DISPLAY-ONLY TO TRUE
           PERFORM SET-FIELD
      *> ITEM and NOTE repeated in 10 rows, of which the frame shows 4.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           MOVE 2 TO KIV-RPG-ROW
           MOVE 1 TO KIV-RPG-COLUMN
           MOVE 180 TO KIV-RPG-WIDTH
           MOVE 50 TO KIV-RPG-HEIGHT
           MOVE 10 TO KIV-RPG-ROW-COUNT
           MOVE 2 TO KIV-RPG-VERTICAL-BAR
           MOVE 2 TO KIV-RPG-MEMBER-COUNT
           MOVE 1 TO KIV-RPG-MEMBER-ID(1)
           MOVE 3 TO KIV-RPG-MEMBER-ID(2)
           MOVE 4 TO KIV-RPG-MEMBER-BYTES KIV-RPG-DATA-SIZE
           SET ADDRESS OF CALL-BLOCK
               TO ADDRESS OF KIV-REPEAT-GROUP-BLOCK
           SET KIV-SET-REPEAT-GROUP TO TRUE
           MOVE "SET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
      *> The group's rows are the program's table.
           INITIALIZE KIV-ROW-BIND-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RWB-GROUP-ID
           SET KIV-RWB-BY-ADDRESS TO TRUE
           SET KIV-RWB-DATA-AREA TO ADDRESS OF ITEM-TABLE
           MOVE 0 TO KIV-RWB-FIRST-HELD
           MOVE 10 TO KIV-RWB-ROWS-HELD
           MOVE 1 TO KIV-RWB-FIRST-MODE
           MOVE 0 TO KIV-RWB-FIRST-VISIBLE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-ROW-BIND-BLOCK
           SET KIV-BIND-REPEAT-GROUP-AREAS TO TRUE
           MOVE "BIND-REPEAT-GROUP-AREAS" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> The group shows row WS-FIRST-WANT + 1 at the top.
       CHECK-FIRST-ROW.
           PERFORM READ-GROUP
           MOVE "first row shown" TO WS-LABEL
           MOVE KIV-RPG-FIRST-OCCURRENCE TO WS-GOT
           MOVE WS-FIRST-WANT TO WS-WANT
           PERFORM CHECK-VALUE.

       READ-GROUP.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           SET ADDRESS OF CALL-BLOCK
               TO ADDRESS OF KIV-REPEAT-GROUP-BLOCK
           SET KIV-GET-REPEAT-GROUP TO TRUE
           MOVE "GET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="ITEMSWIN"==
           ==:PANEL:== BY =="ITEMS"==
           ==:COLUMNS:== BY ==40== ==:ROWS:== BY ==10==.
