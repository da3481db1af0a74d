      *> The panel editor's data options from a COBOL program through
      *> kiv, with the keys of an input script: a field inserted at the
      *> cursor, its data options opened from the Field menu. The
      *> numbers whose answers are 'n' are greyed, so a click on the
      *> data offset leaves the cursor on the offset's answer, where 'y'
      *> is typed; leaving it opens the offset, which takes 12. The
      *> library then holds the field with its own data offset of 12.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-DATA-OPTIONS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVFIELD.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./dataopt.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

           MOVE "DATAOPT" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR

           MOVE "DATAOPT" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL

           MOVE 1 TO KIV-FLD-ID
           MOVE 40 TO KIV-FLD-TEXTS-SIZE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-GET-FIELD TO TRUE
           MOVE "GET-FIELD of the edited field" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the layout flags: its own data offset only" TO WS-LABEL
           MOVE KIV-FLD-LAYOUT-FLAGS TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "the data offset typed once it was open" TO WS-LABEL
           MOVE KIV-FLD-DATA-OFFSET TO WS-GOT
           MOVE 12 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES = 0
               DISPLAY "the editor greyed and opened the data options"
           END-IF
           STOP RUN.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTEDIT.
