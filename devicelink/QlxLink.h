/* Exported interface of the device-link library QlxLink: 49 functions with C linkage.
   Each returns 1 for success and 0 for failure unless noted; the caller owns every buffer. */
#ifndef QLXLINK_H
#define QLXLINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QLX_EXPORT __attribute__((visibility("default")))

QLX_EXPORT int16_t QLXAbortBootWait(void);
QLX_EXPORT int16_t QLXBootWait(void);
QLX_EXPORT int16_t QLXBurnBoot(const uint8_t *data, int32_t size);
QLX_EXPORT int16_t QLXBurnFlash(const uint8_t *data, int32_t start, int32_t size);
QLX_EXPORT int16_t QLXChangeBauderate(int32_t baud);
QLX_EXPORT int16_t QLXClearBLogInfo(void);
QLX_EXPORT int16_t QLXClearBuffer(void);
QLX_EXPORT int16_t QLXClearGenericLog(void);
QLX_EXPORT int16_t QLXClearLogInfo(void);
QLX_EXPORT int16_t QLXClose(void);
QLX_EXPORT int16_t QLXDisableStatusbar(uint16_t status);
QLX_EXPORT int16_t QLXEnableProg(void);
QLX_EXPORT int16_t QLXFastMode(uint16_t window);
QLX_EXPORT int16_t QLXGetBLogInfo(int32_t *a, int32_t *b, int32_t *recordSize);
/* buffer holds count x record size bytes */
QLX_EXPORT int16_t QLXGetBLogedData(int32_t start, int32_t count, uint16_t *buffer);
QLX_EXPORT int16_t QLXGetBuffSize(int32_t *size);
/* text holds 27 bytes */
QLX_EXPORT int16_t QLXGetCalibrationInfo(int32_t *value, char *text);
/* verinfo holds 13 bytes */
QLX_EXPORT int16_t QLXGetDLLVersion(char *verinfo);
/* buffer holds 31 bytes */
QLX_EXPORT int16_t QLXGetFlowLog(uint32_t *length, uint8_t *buffer);
/* buffer holds *byteCount bytes; *byteCount becomes the number received */
QLX_EXPORT int16_t QLXGetGenericLogData(uint8_t kind, int32_t version, int32_t start, int32_t *byteCount,
                                        uint8_t *buffer);
QLX_EXPORT int16_t QLXGetGenericLogInfo(uint8_t kind, int32_t *version, int32_t *size);
QLX_EXPORT int16_t QLXGetLogInfo(int32_t *a, int32_t *b, int32_t *recordSize);
QLX_EXPORT int16_t QLXGetLogedData(int32_t start, int32_t count, uint16_t *buffer);
/* name holds 25 bytes */
QLX_EXPORT int16_t QLXGetMeasurePointInfo(int32_t point, char *name, float *value, int16_t *number);
QLX_EXPORT int16_t QLXGetMeasurePointValue(int32_t point, int32_t *value);
/* text holds 25 bytes; returns the device's measure-point count, 0 when no device answered */
QLX_EXPORT int16_t QLXGetMeasurePointsInfo(char *text);
QLX_EXPORT int16_t QLXGetMode(int32_t *mode);
/* response holds 31 bytes */
QLX_EXPORT int16_t QLXGetModel(char *response);
QLX_EXPORT int16_t QLXGetMultipleMeasurePointValues(int32_t count, const int32_t *points, const int32_t *sizes,
                                                    int32_t *values, int32_t *read);
QLX_EXPORT int16_t QLXGetPressAndFlow(int32_t *pressure, int32_t *flow, double *value, uint16_t selector);
QLX_EXPORT int16_t QLXGetPressCalLog(int32_t index, int32_t *value, float *factor);
/* returns the low 16 bits of the packets counted; maxvalue the low 16 bits of the total */
QLX_EXPORT uint16_t QLXGetStatusbarPosition(uint16_t *maxvalue);
/* text holds 31 bytes */
QLX_EXPORT int16_t QLXGetStringList(int32_t number, char *text);
QLX_EXPORT int16_t QLXGetStringListInfo(void);
/* text holds 31 bytes */
QLX_EXPORT int16_t QLXGetStringValue(int32_t number, char *text);
/* 0 when the link was not opened, with the system's cause in errno as C calls leave it (EBUSY
   for a port another program holds or a link already open, ENODEV for a name that is no port) */
QLX_EXPORT int16_t QLXInit(const char *port);
QLX_EXPORT int16_t QLXSetBaudrate(int32_t baud);
QLX_EXPORT int16_t QLXSetBuffSize(int32_t size);
QLX_EXPORT int16_t QLXSetFlashType(int32_t type);
QLX_EXPORT int16_t QLXSetMeasurePointValue(int32_t point, int32_t value);
QLX_EXPORT int16_t QLXSetStringValue(int32_t number, const char *text);
QLX_EXPORT int16_t QLXStartFlowLog(void);
QLX_EXPORT int16_t QLXStopFlowLog(void);
QLX_EXPORT int16_t QLXUpdateMeasurePointValue(int32_t point, int32_t *value);
QLX_EXPORT int16_t QLXWriteCalibration(const char *text);
QLX_EXPORT int16_t QLXdbJump(int32_t address);
QLX_EXPORT int16_t QLXdbReadRam(uint8_t *data, int32_t start, int32_t size);
QLX_EXPORT int16_t QLXdbReset(void);
QLX_EXPORT int16_t QLXdbWriteRam(const uint8_t *data, int32_t start, int32_t size);

#ifdef __cplusplus
}
#endif

#endif
