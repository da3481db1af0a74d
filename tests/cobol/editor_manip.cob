      *> A field laid out with the mouse and the keys in the editor:
      *> dragged two cells right, its box made bigger by its corner,
      *> nudged a row down; a toolbar added and the line under it
      *> dragged 16 pixels down; saved, and read back from the library.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-MANIP.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVFIELD.
       COPY KIVPANEL.
       COPY KIVEDIT.
       COPY TESTWS.
      *> A new field: 5 columns wide, its 0 height read as 15 tenths.
       01  WS-FIELD-WIDTH              PIC S9(4) COMP-5 VALUE 50.
       01  WS-FIELD-HEIGHT             PIC S9(4) COMP-5 VALUE 15.
       01  WS-TOOLBAR-NAME             PIC X(8) VALUE SPACES.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./manip.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

           MOVE "MANIP" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           PERFORM EXPECT-EXIT

           MOVE "MANIP" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL

           MOVE 1 TO KIV-FLD-ID
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-GET-FIELD TO TRUE
           MOVE "GET-FIELD of the laid-out field" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "its row: one down by the key" TO WS-LABEL
           MOVE KIV-FLD-ROW TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "its column: two right by the mouse" TO WS-LABEL
           MOVE KIV-FLD-COLUMN TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "its width: two columns wider" TO WS-LABEL
           MOVE KIV-FLD-WIDTH-TENTHS TO WS-GOT
           COMPUTE WS-WANT = WS-FIELD-WIDTH + 20
           PERFORM CHECK-VALUE
           MOVE "its height: a row taller" TO WS-LABEL
           MOVE KIV-FLD-HEIGHT-TENTHS TO WS-GOT
           COMPUTE WS-WANT = WS-FIELD-HEIGHT + 10
           PERFORM CHECK-VALUE

           MOVE "MANIP" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
      *> The toolbar's panel is named at letter 57.
           MOVE KIV-PAN-LETTERS(58:8) TO WS-TOOLBAR-NAME
           MOVE "the toolbar's name" TO WS-LABEL
           MOVE WS-TOOLBAR-NAME(1:5) TO WS-TEXT-GOT
           MOVE "$tbar" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE WS-TOOLBAR-NAME TO KIV-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-LOAD-PANEL TO TRUE
           MOVE "LOAD-PANEL of the toolbar" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE WS-TOOLBAR-NAME TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL of the toolbar" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the toolbar's height: 32 and the 16 dragged" TO
               WS-LABEL
           MOVE KIV-PAN-HEIGHT TO WS-GOT
           MOVE 48 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES = 0
               DISPLAY "the editor laid out the field and the toolbar"
           END-IF
           STOP RUN.

       COPY TESTEDIT.
       COPY TESTCALL.
       COPY TESTCHK.
