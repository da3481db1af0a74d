      *> A block dragged in the editor: two fields inserted, a
      *> rectangle drawn with the mouse around the first, dragged three
      *> columns right and two rows down; saved, and read back from the
      *> library: the framed field where it was dropped, the other
      *> where it was.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-DRAG.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVFIELD.
       COPY KIVPANEL.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-ROW-WANT                 PIC S9(4) COMP-5.
       01  WS-COLUMN-WANT              PIC S9(4) COMP-5.
       01  WS-FOUND                    PIC 9 VALUE 0.
       01  WS-ID                       PIC S9(4) COMP-5.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./drag.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

           MOVE "DRAGS" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           PERFORM EXPECT-EXIT

           MOVE "DRAGS" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL

      *> The field dragged with the block: from (2, 3) to (4, 6).
           MOVE "a field where the block was dropped" TO WS-LABEL
           MOVE 4 TO WS-ROW-WANT
           MOVE 6 TO WS-COLUMN-WANT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-FIELD-AT
           MOVE "no field left where the block was" TO WS-LABEL
           MOVE 2 TO WS-ROW-WANT
           MOVE 3 TO WS-COLUMN-WANT
           MOVE 0 TO WS-WANT
           PERFORM CHECK-FIELD-AT
      *> The field outside the rectangle stays.
           MOVE "the field outside the block stays" TO WS-LABEL
           MOVE 8 TO WS-ROW-WANT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-FIELD-AT

           IF WS-FAILURES = 0
               DISPLAY "the editor moved the dragged block"
           END-IF
           STOP RUN.

      *> WS-WANT: 1 when a field (ids 1 to 9) is to be at WS-ROW-WANT,
      *> WS-COLUMN-WANT, 0 when none.
       CHECK-FIELD-AT.
           MOVE 0 TO WS-FOUND
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           PERFORM VARYING WS-ID FROM 1 BY 1 UNTIL WS-ID > 9
               MOVE WS-ID TO KIV-FLD-ID
               SET KIV-GET-FIELD TO TRUE
               PERFORM CALL-RUNTIME
               IF CALL-RESULT = 0 AND KIV-FLD-ROW = WS-ROW-WANT
                  AND KIV-FLD-COLUMN = WS-COLUMN-WANT
                   MOVE 1 TO WS-FOUND
               END-IF
           END-PERFORM
           MOVE WS-FOUND TO WS-GOT
           PERFORM CHECK-VALUE.

       COPY TESTEDIT.
       COPY TESTCALL.
       COPY TESTCHK.
