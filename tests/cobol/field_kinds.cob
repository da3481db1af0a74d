      *> A panel with one field of every kind: text, edit control, push
      *> button, check box, two radio buttons in a radio group, list,
      *> combo box, scroll bar and image. Conversed without input in kiv
      *> and dm6local, each field's control value is read back; then in
      *> dm6local, which has no display to answer, a converse started on
      *> each field ends at once as a time-out and leaves the record as
      *> it was, and the edit control, whose input colour stands in its
      *> own colour while it takes input there, has its own colour back.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. FIELD-KINDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVGROUP.
       COPY KIVCONV.

       01  KINDS-DATA.
           05  KD-NAME                 PIC X(10) VALUE "Smith".
           05  KD-CITY                 PIC X(10) VALUE "Rome".
           05  KD-PRIORITY             PIC X VALUE "N".
           05  KD-CASH                 PIC X VALUE "Y".
           05  KD-CARD                 PIC X VALUE "N".
           05  KD-COLOUR               PIC X(5) VALUE "GREEN".
           05  KD-SIZE                 PIC X(5) VALUE "LARGE".
           05  KD-LEVEL                PIC 9(3) VALUE 40.
       01  KINDS-KEPT                  PIC X(36).

       01  WS-WHICH                    PIC 9.
       01  WS-FIELD                    PIC 99.
      *> Per field: name, kind, row, data offset, data length, and the
      *> control value GET-CONTROL-VALUE gives: a list's is the
      *> selection of its control, and with no display to show one it
      *> is blank; push buttons, scroll bars and images have none.
       01  WS-KIND-TABLE.
           05  FILLER PIC X(40) VALUE
               "NAME      .01000010Smith     ".
           05  FILLER PIC X(40) VALUE
               "CITY      e02010010Rome      ".
           05  FILLER PIC X(40) VALUE
               "OK        p03000000          ".
           05  FILLER PIC X(40) VALUE
               "PRIORITY  c04020001N         ".
           05  FILLER PIC X(40) VALUE
               "CASH      r05021001N         ".
           05  FILLER PIC X(40) VALUE
               "CARD      r06022001N         ".
           05  FILLER PIC X(40) VALUE
               "COLOUR    l07023005          ".
           05  FILLER PIC X(40) VALUE
               "SIZE      o08028005LARGE     ".
           05  FILLER PIC X(40) VALUE
               "LEVEL     v09033003          ".
           05  FILLER PIC X(40) VALUE
               "LOGO      i10000000          ".
       01  WS-KINDS REDEFINES WS-KIND-TABLE.
           05  WS-KIND OCCURS 10.
               10  WK-NAME             PIC X(10).
               10  WK-KIND             PIC X.
               10  WK-ROW              PIC 99.
               10  WK-OFFSET           PIC 999.
               10  WK-LENGTH           PIC 999.
               10  WK-VALUE            PIC X(10).
               10  FILLER              PIC X(11).
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM DEFINE-PANEL
               PERFORM CONVERSE-WITHOUT-INPUT
               PERFORM VARYING WS-FIELD FROM 1 BY 1 UNTIL WS-FIELD > 10
                   PERFORM READ-CONTROL-VALUE
               END-PERFORM
               IF WS-WHICH = 2
                   MOVE KINDS-DATA TO KINDS-KEPT
                   PERFORM VARYING WS-FIELD FROM 1 BY 1
                           UNTIL WS-FIELD > 10
                       PERFORM CONVERSE-TO-TIME-OUT
                   END-PERFORM
                   PERFORM READ-CITY-COLOUR
      *> The cursor went to CASH, and the radio group selected it.
                   MOVE "Y" TO WK-VALUE(5)
                   PERFORM VARYING WS-FIELD FROM 5 BY 1
                           UNTIL WS-FIELD > 6
                       PERFORM READ-CONTROL-VALUE
                   END-PERFORM
               END-IF
               PERFORM END-SESSION
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "every field kind conversed and read back"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM NEW-PANEL
      *> One exit key: F1 (315).
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH KIV-PAN-TEXTS-SIZE
           MOVE X"3B01" TO KIV-PAN-TEXTS(1:2)
           PERFORM SET-PANEL
           PERFORM VARYING WS-FIELD FROM 1 BY 1 UNTIL WS-FIELD > 10
               PERFORM DEFINE-FIELD
           END-PERFORM
      *> CASH and CARD: a radio group, the selection follows the cursor.
           INITIALIZE KIV-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-GRP-ID
           MOVE 5 TO KIV-GRP-ROW
           MOVE 2 TO KIV-GRP-MEMBER-COUNT
           MOVE 5 TO KIV-GRP-MEMBER-ID(1)
           MOVE 6 TO KIV-GRP-MEMBER-ID(2)
           MOVE 4 TO KIV-GRP-MEMBER-BYTES
           MOVE "a" TO KIV-GRP-KIND
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-GROUP-BLOCK
           SET KIV-SET-GROUP TO TRUE
           MOVE "SET-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET KIV-BIND-DATA-AREA TO TRUE
           IF WS-WHICH = 1
               CALL "kiv" USING KIV-CODE-BLOCK KINDS-DATA
           ELSE
               CALL "dm6local" USING KIV-CODE-BLOCK KINDS-DATA
           END-IF.

       DEFINE-FIELD.
           PERFORM NEW-FIELD
           MOVE WS-FIELD TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE WK-NAME(WS-FIELD) TO KIV-FLD-NAME
           MOVE WK-ROW(WS-FIELD) TO KIV-FLD-ROW
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE WK-OFFSET(WS-FIELD) TO KIV-FLD-DATA-OFFSET
           MOVE WK-LENGTH(WS-FIELD) TO KIV-FLD-DATA-LENGTH
           MOVE 10 TO KIV-FLD-WIDTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           IF WK-KIND(WS-FIELD) NOT = "."
               MOVE WK-KIND(WS-FIELD) TO KIV-FLD-CONTROL-KIND
           END-IF
           EVALUATE WK-KIND(WS-FIELD)
               WHEN "." WHEN "e"
                   MOVE 5 TO KIV-FLD-FORMAT-LENGTH
                             KIV-FLD-TEXTS-SIZE
                   MOVE "X(10)" TO KIV-FLD-TEXTS(1:5)
                   IF WK-KIND(WS-FIELD) = "e"
                       MOVE 3 TO KIV-FLD-COLOUR-ID
                       MOVE 7 TO KIV-FLD-ACTIVE-COLOUR
                   END-IF
               WHEN "p"
                   MOVE 315 TO KIV-FLD-BUTTON-KEY
                   MOVE 2 TO KIV-FLD-CAPTION-LENGTH
                             KIV-FLD-TEXTS-SIZE
                   MOVE "OK" TO KIV-FLD-TEXTS(1:2)
               WHEN "c" WHEN "r"
                   MOVE 2 TO KIV-FLD-VALUE-LIST-LENGTH
                             KIV-FLD-TEXTS-SIZE
                   MOVE "YN" TO KIV-FLD-TEXTS(1:2)
               WHEN "l" WHEN "o"
                   MOVE 5 TO KIV-FLD-ITEM-WIDTH
               WHEN "i"
                   MOVE 4 TO KIV-FLD-VALUE-LENGTH
                             KIV-FLD-TEXTS-SIZE
                   MOVE "logo" TO KIV-FLD-TEXTS(1:4)
           END-EVALUATE
           PERFORM SET-FIELD.

       CONVERSE-WITHOUT-INPUT.
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           MOVE "KINDS" TO KIV-CNV-PANEL
           MOVE "n" TO KIV-CNV-ACCEPT
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-CONVERSE TO TRUE
           MOVE "CONVERSE without input" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "start field" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-FIELD-ID TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE.

       READ-CONTROL-VALUE.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           MOVE WK-NAME(WS-FIELD) TO KIV-FLD-NAME
           MOVE 10 TO KIV-FLD-TEXTS-SIZE KIV-FLD-VALUE-LENGTH
           SET KIV-GET-CONTROL-VALUE TO TRUE
           MOVE SPACES TO WS-LABEL
           STRING "GET-CONTROL-VALUE " WK-NAME(WS-FIELD)
               DELIMITED BY SIZE INTO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-FLD-TEXTS(1:10) TO WS-TEXT-GOT
           MOVE WK-VALUE(WS-FIELD) TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

       CONVERSE-TO-TIME-OUT.
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           MOVE "KINDS" TO KIV-CNV-PANEL
           MOVE WS-FIELD TO KIV-CNV-CURSOR-FIELD-ID
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-CONVERSE TO TRUE
           MOVE SPACES TO WS-LABEL
           STRING "CONVERSE from " WK-NAME(WS-FIELD)
               DELIMITED BY SIZE INTO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-CNV-KEY TO WS-GOT
           MOVE -1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE KINDS-DATA TO WS-TEXT-GOT
           MOVE KINDS-KEPT TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

       READ-CITY-COLOUR.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           MOVE 2 TO KIV-FLD-ID
           SET KIV-GET-FIELD TO TRUE
           MOVE "GET-FIELD CITY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "CITY's own colour after its input" TO WS-LABEL
           MOVE KIV-FLD-COLOUR-ID TO WS-GOT
           MOVE 3 TO WS-WANT
           PERFORM CHECK-VALUE.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="KINDSWIN"==
           ==:PANEL:== BY =="KINDS"== ==:COLUMNS:== BY ==60==
           ==:ROWS:== BY ==14==.
       COPY TESTCALL.
       COPY TESTCHK.
